/*
 * Rebuilds a launch from what the recording stores (random state, frame step, first scene,
 * network, publisher) and runs one world frame for each step the cursor grants. The recording, the
 * store path, the ad settings, the recording's origin and the start are checked in that order, and
 * the first problem ends the run before any frame. After the last frame the HUD summary and the
 * world are compared with the recording, which decides between 0 and 1.
 */
#include "Replay.h"

#include "SimLaunch.h"

#include "engine/replay/Recording.h"
#include "game/session/HudSummary.h"

#include <filesystem>

namespace korveld {

int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    Replay replay;
    std::string problem;
    if (!ReadReplay(options.file, replay, problem)) {
        err << "korveld-sim: " << problem << "\n";
        return 2;
    }
    if (!options.store.empty() && std::filesystem::exists(options.store)) {
        err << "korveld-sim: replay --store " << options.store
            << ": the file exists; a replay keeps its store only in a new file\n";
        return 2;
    }
    SimLaunchSettings settings;
    settings.assets = options.assets;
    settings.randomState = replay.randomState;
    settings.frameStep = replay.frameStep;
    settings.storePath = options.store;
    settings.firstScene = replay.scene;
    settings.launch.network = replay.network;
    settings.launch.publisher = replay.publisher;
    settings.launch.installCrashHandler = false;
    {
        // This World only turns options.assets, which may be empty, into a real root for reading
        // the ad settings; the block destroys it before the launch is built.
        WorldOptions probeOptions;
        probeOptions.assetsRoot = options.assets;
        World probe(std::move(probeOptions));
        if (!AdSdkSettings::FromFile(probe.assetsRoot() + "/config/adnetworks.json", settings.adSdk, problem)) {
            err << "korveld-sim: " << problem << "\n";
            return 2;
        }
    }
    SimLaunch launch(std::move(settings));
    World& world = launch.world();
    problem = CheckReplayOrigin(replay, world.assetsRoot());
    if (problem.empty() && !launch.Start(problem)) problem = "cannot start: " + problem;
    if (!problem.empty()) {
        err << "korveld-sim: " << options.file << ": " << problem << "\n";
        return 2;
    }
    PrepareReplay(world, replay);
    if (!launch.LoadFirstScene()) {
        err << "korveld-sim: " << options.file << ": cannot load the scene " << replay.scene << "\n";
        return 2;
    }
    ReplayCursor cursor(world, replay);
    int64_t sinceReport = 0;
    // Rounded to whole frames: 1 s at a step of 0.02 s gives 50. A reportEvery of 0 gives 0, which
    // turns the periodic lines off.
    const auto reportFrames = static_cast<int64_t>(options.reportEvery / replay.frameStep + 0.5);
    while (cursor.BeforeFrame()) {
        world.Frame(world.frameStep());
        if (reportFrames > 0 && ++sinceReport >= reportFrames) {
            out << HudSummary() << "\n";
            sinceReport = 0;
        }
    }
    // Taken once, so the line printed is the same text that is compared.
    const std::string summary = HudSummary();
    out << summary << "\n";
    out << "replay: " << cursor.frame() << " frames, " << replay.input.size() << " input events, "
        << world.store().List().size() << " stored keys\n";
    const std::string outcome = ReplayOutcome(world, replay, summary);
    if (!outcome.empty()) {
        err << "korveld-sim: the replay did not end as recorded: " << outcome << "\n";
        return 1;
    }
    out << "replay: ended as recorded\n";
    return 0;
}

}  // namespace korveld
