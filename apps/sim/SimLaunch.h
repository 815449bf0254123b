// The headless runner's launches of the game: a world with the ad stand-ins,
// the launch services, the store and the device clock, at its first scene;
// and the same app quit and launched again on the same store (a scenario's
// relaunch step): the file reopened, or a store in memory carried over.
#pragma once

#include "Scenario.h"

#include "engine/core/World.h"
#include "engine/sdk/AdSdkSettings.h"
#include "engine/sdk/SdkLaunch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korveld {

struct SimLaunchSettings {
    std::string assets;  // empty: the source tree's
    AdSdkSettings adSdk;
    bool adTrace = false;   // print every ad decision as it is made
    LaunchSetup launch;     // the run's files, stand-ins' settings and network
    std::string storePath;  // empty: a store in memory
    uint32_t randomState = 1;
    double frameStep = 1.0 / 60.0;
    std::string firstScene = "GamePlay";
};

class SimLaunch : public ScenarioHost {
public:
    explicit SimLaunch(SimLaunchSettings settings);

    // The first world, on a store in memory: checks run on it before the player's file is opened.
    World& world() override { return *world_; }
    // Starts the launch services (false with `problem` on bad settings), then opens the store.
    bool Start(std::string& problem);
    // Loads the first scene; false when it cannot be loaded.
    bool LoadFirstScene();
    bool Relaunch(const std::string& scene, const std::string& network, std::string& problem) override;

private:
    std::unique_ptr<World> MakeWorld(std::unique_ptr<KeyValueStore> store);
    SimLaunchSettings settings_;
    std::unique_ptr<World> world_;
};

}  // namespace korveld
