// korveld-sim: the game without a window. Starts a level from the stored (or
// given) mode and level, runs it on fixed 1/60 s frames and prints what the
// player would see; a scenario file scripts presses, calls and checks.
#include "Scenario.h"

#include "engine/base/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"
#include "game/data/PlayerDataKeys.h"

#include <CLI/CLI.hpp>

#include <iostream>

using namespace korveld;

int main(int argc, char** argv) {
    CLI::App app{"korveld-sim: runs a Korveld level headless and prints the HUD"};
    std::string storePath, scenarioFile, assets, logFile;
    int mode = -1, level = -1, vehicle = -1;
    double seconds = 20, reportEvery = 1;
    bool drive = false;
    app.add_option("--store", storePath, "player store file (default: a store in memory, nothing is saved)");
    app.add_option("--mode", mode, "0 Open World, 1 Career (default: as stored)");
    app.add_option("--level", level, "level index within the mode (default: as stored)");
    app.add_option("--vehicle", vehicle, "truck index (default: as stored)");
    app.add_option("--seconds", seconds, "seconds of game time to run without a scenario")->check(CLI::PositiveNumber);
    app.add_flag("--drive", drive, "start the level and hold the race button");
    app.add_option("--scenario", scenarioFile, "JSON file with \"steps\": wait, press, release, call, expect");
    app.add_option("--report-every", reportEvery, "seconds between HUD lines (0: none)");
    app.add_option("--assets", assets, "assets folder (default: the source tree's)");
    app.add_option("--log", logFile, "also write the system log to this file");
    CLI11_PARSE(app, argc, argv);

    if (!logFile.empty()) Log::OpenFile(logFile);
    WorldOptions options;
    options.assetsRoot = assets;
    options.store = storePath.empty() ? MakeMemoryStore() : OpenSqliteStore(storePath);
    World world(std::move(options));

    nlohmann::json scenario;
    if (!scenarioFile.empty()) {
        std::string error;
        if (!ReadJsonFile(scenarioFile, scenario, error)) {
            std::cerr << error << "\n";
            return 2;
        }
        if (mode < 0 && scenario.contains("mode")) mode = scenario["mode"].get<int>();
        if (level < 0 && scenario.contains("level")) level = scenario["level"].get<int>();
        if (vehicle < 0 && scenario.contains("vehicle")) vehicle = scenario["vehicle"].get<int>();
    }
    KeyValueStore& store = world.store();
    if (mode >= 0) keys::Mode.Set(store, mode);
    if (level >= 0) keys::CurrentLevel.Set(store, level);
    if (vehicle >= 0) keys::CurrentVehicle.Set(store, vehicle);

    const bool career = keys::IsCareer(keys::Mode.Get(store));
    std::cout << "korveld-sim: " << (career ? "Career" : "Open World") << " level " << keys::CurrentLevel.Get(store)
              << ", truck " << keys::CurrentVehicle.Get(store) << "\n";
    if (!world.scenes().LoadNow("GamePlay", LoadSceneMode::Single)) return 2;

    if (scenario.is_null()) {
        // Without a script: wait for the intro, start driving when asked, then run on.
        scenario = nlohmann::json::object();
        auto& steps = scenario["steps"] = nlohmann::json::array();
        if (drive) {
            steps.push_back({{"wait", career ? 13.0 : 1.0}});
            steps.push_back({{"call", career ? "GameManager.StartEngine" : "GameManager.StartGame"}});
            steps.push_back({{"press", "Race"}});
        }
        steps.push_back({{"wait", seconds}});
    }
    ScenarioResult result = RunScenario(world, scenario, reportEvery);
    std::cout << HudSummary() << "\n";
    if (!result.ok()) std::cerr << result.failures << " scenario step(s) failed\n";
    return result.ok() ? 0 : 1;
}
