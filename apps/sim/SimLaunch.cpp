/*
 * Builds the game's world, starts its services and store, and can replace it all to act out an app
 * restart. The constructor makes a world at once; Start must then succeed before LoadFirstScene is
 * called. Relaunch repeats these steps on a new world, carrying over the stored values and the
 * clock.
 */
#include "SimLaunch.h"

#include "engine/core/SceneManager.h"
#include "engine/platform/DeviceClock.h"
#include "engine/replay/ReplayFile.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "engine/store/SqliteStore.h"
#include "game/ads/AdDecisionLog.h"

#include <iostream>

namespace korveld {

SimLaunch::SimLaunch(SimLaunchSettings settings) : settings_(std::move(settings)) { world_ = MakeWorld(nullptr); }

std::unique_ptr<World> SimLaunch::MakeWorld(std::unique_ptr<KeyValueStore> store) {
    WorldOptions options;
    options.assetsRoot = settings_.assets;
    options.randomState = settings_.randomState;
    options.frameStep = settings_.frameStep;
    options.store = std::move(store);
    auto world = std::make_unique<World>(std::move(options));
    world->AddService(std::make_unique<AdSdkRuntime>(settings_.adSdk));
    // Set for each world made, so the trace goes on after a relaunch.
    if (settings_.adTrace)
        AdDecisionLog::Of().onEntry = [](const AdDecisionLogEntry& e) { std::cout << AdDecisionLog::Line(e) << "\n"; };
    return world;
}

bool SimLaunch::Start(std::string& problem) {
    // Bad settings return here, before the player's file is opened.
    if (!StartLaunchServices(*world_, settings_.launch, problem)) return false;
    if (!settings_.storePath.empty()) world_->SetStore(OpenSqliteStore(settings_.storePath));
    return true;
}

bool SimLaunch::LoadFirstScene() { return world_->scenes().LoadNow(settings_.firstScene, LoadSceneMode::Single); }

bool SimLaunch::Relaunch(const std::string& scene, const std::string& network, std::string& problem) {
    // The device goes on: its clock keeps its time, its network its state.
    const int64_t clock = DeviceClock::NowUnixSeconds();
    std::vector<StoredValue> kept;
    // Quit comes before the list is taken, so values the game stores while quitting are carried
    // over too.
    world_->Quit();
    if (settings_.storePath.empty()) kept = world_->store().List();
    // The old world goes before a store or world is made again. References taken from world() end
    // here.
    world_.reset();
    std::unique_ptr<KeyValueStore> store;
    if (settings_.storePath.empty()) {
        store = MakeMemoryStore();
        FillStore(*store, kept);
    } else {
        store = OpenSqliteStore(settings_.storePath);
    }
    world_ = MakeWorld(std::move(store));
    // A copy, so changes for this relaunch do not reach the next one.
    LaunchSetup launch = settings_.launch;
    launch.installCrashHandler = false;  // the process's handler stays in place
    if (!network.empty()) launch.network = network;
    if (!StartLaunchServices(*world_, launch, problem)) return false;
    DeviceClock::Set(clock);
    const std::string first = scene.empty() ? settings_.firstScene : scene;
    if (!world_->scenes().LoadNow(first, LoadSceneMode::Single)) {
        problem = "the relaunch cannot load the scene " + first;
        return false;
    }
    return true;
}

}  // namespace korveld
