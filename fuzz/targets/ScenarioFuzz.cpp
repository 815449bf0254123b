// A scenario file of korveld-sim: the input is written to a file and read as
// korveld-sim reads it, the mode, level and truck it names are stored, the
// GamePlay scene is loaded in a fresh world and the steps are played by the
// runner's own RunScenario with HUD lines on, then the world is torn down.
//
// Two bounds keep an input short, neither of which changes what a step does:
// the waits of a file add up to at most kGameSeconds of game time (a wait of a
// year is what its author asked for, not a fault), and mode, level and truck
// are taken only when they are whole numbers (korveld-sim's own reading of
// those three keys is outside the runner; see fuzz/README.md).
#include "apps/sim/Scenario.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/data/PlayerDataKeys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

using namespace korveld;

namespace {

constexpr double kGameSeconds = 3.0;

// The field of a step that says how long it may play: a wait's seconds, a
// hold's "for", and the "within" of an until or a drive step.
const char* TimedField(const nlohmann::json& step) {
    if (step.contains("wait")) return "wait";
    if (step.contains("hold")) return "for";
    if (step.contains("until") || step.contains("drive")) return "within";
    return nullptr;
}

// Shortens the timed steps so that together they stay within kGameSeconds.
void BoundWaits(nlohmann::json& scenario) {
    if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array()) return;
    double left = kGameSeconds;
    for (auto& step : scenario["steps"]) {
        if (!step.is_object()) continue;
        const char* field = TimedField(step);
        if (!field || !step.contains(field) || !step[field].is_number()) continue;
        const double seconds = std::min(step[field].get<double>(), left);
        if (seconds > 0) left -= seconds;
        step[field] = seconds;
    }
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietEngine();
    // The runner prints a line per step and HUD lines; nobody reads them here.
    std::cout.rdbuf(nullptr);
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzz::ScratchFolder() + "/scenario.json";
    fuzz::WriteFile(file, fuzz::AsText(data, size));
    nlohmann::json scenario;
    std::string error;
    if (!ReadJsonFile(file, scenario, error)) return 0;
    BoundWaits(scenario);

    // The runner reads the whole file into typed steps first; a file it
    // refuses never plays.
    Scenario parsed;
    if (!ReadScenario(scenario, file, parsed, error)) return 0;

    struct Host : ScenarioHost {
        World& world() override { return w; }
        // A relaunch needs a store file and a second world; the fuzzer plays one launch.
        bool Relaunch(const std::string&, const std::string&, std::string& problem) override {
            problem = "relaunch is not played by the fuzzer";
            return false;
        }
        World w;
    } host;
    World& world = host.w;
    if (parsed.mode) keys::Mode.Set(world.store(), *parsed.mode);
    if (parsed.level) keys::CurrentLevel.Set(world.store(), *parsed.level);
    if (parsed.vehicle) keys::CurrentVehicle.Set(world.store(), *parsed.vehicle);
    if (!world.scenes().LoadNow("GamePlay", LoadSceneMode::Single)) return 0;
    RunScenario(host, parsed, 0.5);
    HudSummary();
    return 0;
}
