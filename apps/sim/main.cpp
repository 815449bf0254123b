// korveld-sim: the game without a window. Starts a level from the stored (or
// given) mode and level, runs it on fixed 1/60 s frames and prints what the
// player would see; a scenario file scripts presses, calls and checks. The
// soak command reloads levels many times and watches memory.
//
// Every value is checked before anything is played or stored: a bad option,
// scenario file or start choice is one message and exit 2, and the store is
// left as it was.
#include "LevelsLint.h"
#include "NavBake.h"
#include "Play.h"
#include "LevelsCheck.h"
#include "Records.h"
#include "Replay.h"
#include "Scenario.h"
#include "SimLaunch.h"
#include "Soak.h"
#include "game/session/StartChoice.h"

#include "engine/base/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/RecordBound.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/replay/Recording.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "engine/sdk/SdkLaunch.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"
#include "engine/telemetry/EventStore.h"
#include "game/ads/AdDecisionLog.h"
#include "game/data/PlayerDataKeys.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

using namespace korveld;

namespace {

// The statuses main returns itself, in step with the footer's text. kCheckFailed also covers a
// play that does not complete its level and a recording that cannot be written after the run.
constexpr int kPlayed = 0;
constexpr int kCheckFailed = 1;
constexpr int kBadInput = 2;

// Prints to stderr and hands back the status, so that a check reads as one return statement. It
// does not end the program: a caller that drops the result would carry on with the bad value.
int BadInput(const std::string& message) {
    std::cerr << "korveld-sim: " << message << "\n";
    return kBadInput;
}

// A folder for a run whose store is in memory: its event store, notifications
// and crash reports go there and are removed with it, so nothing is saved.
class ScratchFolder {
public:
    // mkdtemp replaces the X characters in place and creates the folder under that name, so it
    // needs a writable string of its own. path_ is set only on success; while it is empty the
    // destructor removes nothing.
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korveld-sim-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor. main
    // declares its folder before the SimLaunch, and locals are destroyed in reverse order, so the
    // launch is gone before the files under it are removed.
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

// Declares the options, parses them, then tries the commands in turn. Nav bake, the two listings,
// replay, soak, levels lint and levels check each return from their own block. Play and the plain
// run go on together through the checks, the launch, the store writes and the first scene; play
// then returns with its own outcome, and the plain run ends with its scenario and the closing
// reports.
int main(int argc, char** argv) {
    CLI::App app{"korveld-sim: runs a Korveld level headless and prints the HUD"};
    app.footer(
        "Exit status: 0 played (soak: memory flat; levels lint: no problem), 1 a scenario check failed\n"
        "(soak: memory grew past a limit; levels lint: a problem found), 2 bad input (an option, a\n"
        "scenario file, a level or truck the content does not have); with 2 nothing has been played or\n"
        "stored.");
    app.require_subcommand(0, 1);
    // Lets an option that a subcommand does not know be matched against the app's, so soak
    // --ad-summary works in that order. It has to come before the subcommands are added, since
    // CLI11 copies the setting into each one as it is created. Options a command has no use for
    // get through as well, hence the count() checks in the command blocks.
    app.fallthrough();
    std::string storePath, scenarioFile, assets, logFile, scene;
    int mode = 0, level = 0, vehicle = 0;
    double seconds = 20, reportEvery = 1;
    bool drive = false, profile = false;
    // The Option pointers are kept because a value alone cannot show whether it was given: mode is
    // 0 both after --mode 0, which chooses Open World, and without the option, which means as
    // stored. count() tells the two apart.
    CLI::Option* storeOption =
        app.add_option("--store", storePath, "player store file (default: a store in memory, nothing is saved)");
    CLI::Option* modeOption = app.add_option("--mode", mode, "0 Open World, 1 Career (default: as stored)");
    CLI::Option* levelOption = app.add_option("--level", level, "level index within the mode (default: as stored)");
    CLI::Option* vehicleOption = app.add_option("--vehicle", vehicle, "truck index (default: as stored)");
    CLI::Option* secondsOption = app.add_option("--seconds", seconds, "seconds of game time to run without a scenario")
                                     ->check(CLI::PositiveNumber)
                                     ->capture_default_str();
    CLI::Option* driveOption = app.add_flag("--drive", drive, "start the level and hold the race button");
    CLI::Option* scenarioOption =
        app.add_option("--scenario", scenarioFile, "JSON file with \"steps\": wait, press, release, call, expect");
    CLI::Option* reportOption = app.add_option("--report-every", reportEvery, "seconds between HUD lines (0: none)")
                                    ->check(CLI::NonNegativeNumber)
                                    ->capture_default_str();
    CLI::Option* sceneOption = app.add_option(
        "--scene", scene, "the first scene: StartUp plays the game from its launch (default: the level, GamePlay)");
    // Optional, so that leaving the option out stays distinct from any number; the device's
    // override is set further down only when a value is held.
    std::optional<int> graphicsMemory;
    app.add_option("--graphics-memory", graphicsMemory,
                   "the device's graphics memory in MB, for the quality profile (default: as measured)")
        ->check(CLI::Range(1, 1 << 20));
    app.add_option("--assets", assets, "assets folder (default: the source tree's)");
    app.add_option("--log", logFile, "also write the system log to this file");
    CLI::Option* profileOption = app.add_flag(
        "--profile", profile,
        "time every frame by engine system (scripts, physics sync, physics step, queries, navigation, UI, audio) "
        "and print the table after the run, with the game time played per second of wall time");
    std::string recordFile;
    CLI::Option* recordOption = app.add_option(
        "--record", recordFile,
        "write the player's input of this run (a scenario's taps, presses, keys, typing, network and background "
        "steps) to this file, for korveld-sim replay and korveld --replay");
    std::string network, collectorUrl, sdkFile;
    app.add_option("--network", network,
                   "on, off or system: whether the game sees a network (default: KORVELD_NETWORK, else the "
                   "machine's own interfaces)")
        ->check(CLI::IsMember({"on", "off", "system"}));
    app.add_option("--collector", collectorUrl,
                   "event collector address (http://host:port/events); default: the settings' collector.url");
    app.add_option("--sdk", sdkFile, "stand-ins' settings for this run (default: assets/config/sdk.json)");
    std::string publisher;
    app.add_option("--publisher", publisher,
                   "off, or an http origin (http://127.0.0.1:9000) that takes the requests the content sends to "
                   "its publisher's server (assets/config/publisher.json); default: KORVELD_PUBLISHER, else "
                   "the content's address");

    EventListing eventListing;
    CLI::App* events = app.add_subcommand(
        "events",
        "lists the analytics events the event store holds and has not yet delivered: beside --store, or the "
        "game's data folder");
    events->add_option("--service", eventListing.service, "only this service (Firebase, GameAnalytics, ByteBrew, ...)");
    events->add_option("--since", eventListing.since,
                       "only events handed over from this instant (Unix seconds or UTC "
                       "2026-12-23T16:00:00)");
    // Both listing commands bind their --file to this one string. At most one subcommand of the
    // app can be parsed, so the two never write it in the same run.
    std::string recordsFile;
    events->add_option("--file", recordsFile, "the event store file (default: events.db beside the store)");
    CLI::App* notifications = app.add_subcommand(
        "notifications", "lists the local notifications pending on the device: beside --store, or the data folder");
    notifications->add_option("--file", recordsFile,
                              "the notifications file (default: notifications.db beside the store)");
    std::string adConfig;
    // A vector takes several values and lets --ad-set be repeated. The entries keep the order of
    // the command line and are applied in that order.
    std::vector<std::string> adSettings;
    bool adTrace = false, adSummary = false;
    app.add_option("--ad-config", adConfig,
                   "ad networks' stand-in settings file (default: assets/config/adnetworks.json)");
    app.add_option(
        "--ad-set", adSettings,
        "one stand-in setting over the file, e.g. admob.fillRate=0.5 or levelplay.callbacksOnMainThread=true");
    app.add_flag("--ad-trace", adTrace, "print every ad request with its decision and every adapter event");
    app.add_flag("--ad-summary", adSummary, "print the ad inspector's summary at the end");

    // capture_default_str reads the bound field at the moment it is called, so the help shows the
    // initialisers of SoakOptions. A default changed there reaches the help without an edit here,
    // as long as nothing assigns the field in between.
    SoakOptions soakOptions;
    CLI::App* soak = app.add_subcommand(
        "soak",
        "plays levels of both modes and reloads them through the level's own buttons (pause and restart, "
        "complete and next, fail and restart, home with the other mode), printing resident memory, the heap "
        "in use and the live objects after each; exit 1 when, after the warm-up, the heap, the objects or "
        "resident memory grow past their limits per 1,000 restarts");
    soak->add_option("--restarts", soakOptions.restarts, "level reloads to play")
        ->check(CLI::Range(1, INT32_MAX))
        ->capture_default_str();
    soak->add_option("--sample-every", soakOptions.sampleEvery, "restarts between printed samples")
        ->check(CLI::Range(1, INT32_MAX))
        ->capture_default_str();
    soak->add_option("--warmup", soakOptions.warmup, "restarts before growth is measured")
        ->check(CLI::Range(0, INT32_MAX))
        ->capture_default_str();
    soak->add_option("--max-growth-kb", soakOptions.maxGrowthKb,
                     "growth of the heap in use per 1,000 restarts after the warm-up that fails the run")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    soak->add_option("--max-object-growth", soakOptions.maxObjectGrowth,
                     "growth of the live objects per 1,000 restarts that fails the run")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    soak->add_option("--max-resident-growth-kb", soakOptions.maxResidentGrowthKb,
                     "growth of resident memory per 1,000 restarts that fails the run, judged when " +
                         std::to_string(kRestartsToJudgeResident) + " restarts or more follow the warm-up")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    soak->add_option("--play-seconds", soakOptions.playSeconds, "seconds driven in each level before leaving it")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    soak->add_option("--kept-records", soakOptions.keptRecords,
                     "entries each bounded record (the stand-ins' recent events, the audio requests, the ad "
                     "decisions) keeps in the run; one still filling after the warm-up fails it")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();

    ReplayOptions replayOptions;
    CLI::App* replay = app.add_subcommand(
        "replay",
        "plays a recording (korveld --record, korveld-sim --record) headless and prints its summary; exit 1 when "
        "it ends otherwise than recorded, 2 when the file is bad or was made by another build or with other content");
    // Required within replay only: CLI11 asks for it when the subcommand itself is used, so the
    // other commands run without a recording.
    replay->add_option("file", replayOptions.file, "the recording")->required();
    replay->add_option("--store", replayOptions.store,
                       "keep the store the replay ends with in this new file (default: in memory)");
    CLI::App* levels = app.add_subcommand("levels", "checks the authored levels of the content");
    // levels does nothing alone: exactly one of lint and check must follow it, and anything else
    // fails the parse and ends with status 2. nav is set up the same way with its bake.
    levels->require_subcommand(1);
    int lintMode = 0;
    CLI::App* lint = levels->add_subcommand(
        "lint",
        "reads every level the GamePlay scene's level controller lists against its mode's world and prints one "
        "line per problem (level: object: field: message); exit 1 when there is any");
    CLI::Option* lintModeOption =
        lint->add_option("--mode", lintMode, "0 Open World, 1 Career (default: both)")->check(CLI::IsMember({0, 1}));

    LevelsCheckOptions checkOptions;
    CLI::App* check = levels->add_subcommand(
        "check",
        "plays every level the GamePlay scene's level controller lists with the autopilot, each from a fresh "
        "store in memory, on parallel worker processes, and prints a table (level, mission, vehicle, result, "
        "game seconds used of the level's time, wall time); exit 1 when any level is not completed in its time");
    // This --mode belongs to check and is a different option from the app's. Typed before the
    // subcommand, --mode sets the app's variable, which check would not look at, so check's block
    // refuses it with a hint.
    CLI::Option* checkModeOption =
        check->add_option("--mode", checkOptions.mode, "0 Open World, 1 Career (default: both)")
            ->check(CLI::IsMember({0, 1}));
    check->add_option("--jobs", checkOptions.jobs, "worker processes (default: the machine's cores)")
        ->check(CLI::Range(1, 256));
    CLI::Option* checkTruckOption = check->add_option(
        "--truck", checkOptions.extraTruck,
        "also play every truck level with this truck (truck 0 is always played; the forklift levels drive the "
        "forklift whatever the truck)");

    PlayOptions playOptions;
    int playTruck = 0;
    uint32_t playRandomStart = 1;
    double playStep = 1.0 / 60.0;
    CLI::App* play = app.add_subcommand(
        "play",
        "plays one level to its end and prints a line per event a player notices (intro done, message, button, "
        "panel, coins counted, complete or failed) with the game clock, then a summary; exit 0 when the level "
        "is completed, 1 when it fails or is not finished by --max-time, 2 on bad input");
    // Feeds the same choice as the app's --vehicle. After the parse, play accepts both when they
    // name the same number and copies this one into vehicle, so that the code which builds the
    // start choice has one variable to read.
    CLI::Option* truckOption = play->add_option("--truck", playTruck, "truck index, as --vehicle (default: as stored)");
    play->add_option("--random-start", playRandomStart, "where the world's random source starts")->capture_default_str();
    play->add_option("--step", playStep, "seconds of game time per frame")
        ->check(CLI::Range(0.001, 0.1))
        ->capture_default_str();
    play->add_flag("--autopilot", playOptions.autopilot,
                   "drive with the autopilot, through the player's own controls (without it nobody drives)");
    play->add_option("--max-time", playOptions.maxTime,
                     "game seconds after the level's start to give up (default: the level's time and 30 s)")
        ->check(CLI::PositiveNumber);
    play->add_flag("--trace", playOptions.trace,
                   "also print the autopilot's decisions: targets, path lengths, buttons, stuck recoveries");
    // An empty group name hides the option from the help. It serves the tables of levels check
    // rather than a person at the terminal.
    play->add_flag("--result-line", playOptions.resultLine, "end with a tab-separated result line (levels check)")
        ->group("");

    CLI::App* nav = app.add_subcommand("nav", "navigation meshes");
    nav->require_subcommand(1);
    std::vector<std::string> bakeScenes;
    CLI::App* navBake = nav->add_subcommand(
        "bake",
        "bakes the navigation mesh of every NavMeshSurface that names a bakedMesh, in the given scenes (default: "
        "all under assets/scenes), into assets/scenes/<bakedMesh>.navmesh; exit 1 when one fails");
    navBake->add_option("scenes", bakeScenes, "scene names, as in assets/scenes/<name>.json");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help by an exception too. exit() prints the help or the error text and
        // returns 0 for help alone; its various non-zero codes are folded into the one status the
        // footer documents for bad input.
        return app.exit(e) == 0 ? kPlayed : kBadInput;
    }
    // An empty --store would otherwise mean "no file": say so instead of guessing.
    if (storeOption->count() > 0 && storePath.empty())
        return BadInput("--store needs a file path (it is empty); leave it out to play on a store in memory");
    // Opened before any command block runs, so each command's log lines can reach the file,
    // including those of the commands that silence the log on the terminal.
    if (!logFile.empty()) Log::OpenFile(logFile);
    // A headless run repeats: every web answer lands on the frame after its request.
    WebClient::Default().SetLockstep(true);

    if (navBake->parsed()) {
        // Options that would have no effect are refused instead of ignored. The test is on
        // count(), so an option typed with its default value, such as --report-every 1, is refused
        // as well.
        for (CLI::Option* option : {storeOption, modeOption, levelOption, vehicleOption, secondsOption, driveOption,
                                    scenarioOption, reportOption, profileOption})
            if (option->count() > 0) return BadInput(option->get_name() + " does not apply to nav bake");
        WorldOptions options;
        options.assetsRoot = assets;
        World world(std::move(options));
        return RunNavBake(world, bakeScenes, std::cout, std::cerr);
    }
    if (events->parsed() || notifications->parsed()) {
        // The files are looked for where a run with the same --store puts them, since both go
        // through LaunchSetupBeside. Without --store, ResolveStorePath supplies the path here,
        // whereas a level run without it works in a scratch folder that is removed at the end.
        const LaunchSetup files = LaunchSetupBeside(ResolveStorePath(storePath));
        // The prefix joins the file name with no separator of its own: a folder /data and a prefix
        // p- give /data/p-events.db. A --file replaces this whole path, not just the name.
        const std::string beside = files.dataFolder + "/" + files.prefix;
        if (events->parsed()) {
            eventListing.file = recordsFile.empty() ? beside + "events.db" : recordsFile;
            return ListEvents(eventListing, std::cout, std::cerr);
        }
        return ListNotifications(recordsFile.empty() ? beside + "notifications.db" : recordsFile, std::cout, std::cerr);
    }

    if (replay->parsed()) {
        // --report-every is missing from this list on purpose of use: replay takes it, a few lines
        // down. The mode, level, vehicle and scene would contradict what the recording holds.
        for (CLI::Option* option : {storeOption, modeOption, levelOption, vehicleOption, secondsOption, driveOption,
                                    scenarioOption, sceneOption, profileOption, recordOption})
            if (option->count() > 0)
                return BadInput(option->get_name() + " does not apply to replay: the recording says how it starts");
        replayOptions.assets = assets;
        replayOptions.reportEvery = reportEvery;
        return RunReplay(replayOptions, std::cout, std::cerr);
    }
    if (soak->parsed()) {
        // --report-every is refused here along with the choices of level, since the soak has its
        // own --sample-every, counted in restarts and not in seconds.
        for (CLI::Option* option : {storeOption, modeOption, levelOption, vehicleOption, secondsOption, driveOption,
                                    scenarioOption, reportOption, sceneOption, profileOption})
            if (option->count() > 0)
                return BadInput(option->get_name() +
                                " does not apply to soak: it plays its own rotation of "
                                "levels on a store in memory");
        Log::SetQuiet(true);  // the samples are the output; the log file, if any, still has every line
        WorldOptions options;
        options.assetsRoot = assets;
        World world(std::move(options));
        // The soak's bound is in force before any record takes its first entry.
        SetKeptRecords(static_cast<size_t>(soakOptions.keptRecords));
        // A memory test: the network is up and nothing is written to files.
        LaunchSetup launch;
        launch.network = "on";
        launch.publisher = publisher;
        launch.installCrashHandler = false;
        std::string problem;
        // Nothing has been played when the services fail to start, so the status is 2 and not one
        // of the soak's results.
        if (!StartLaunchServices(world, launch, problem)) return BadInput(problem);
        const int status = RunSoak(world, soakOptions, std::cout);
        if (adSummary) AdDecisionLog::Of().PrintSummary(std::cout);
        return status;
    }

    if (lint->parsed()) {
        for (CLI::Option* option : {storeOption, levelOption, vehicleOption, secondsOption, driveOption, scenarioOption,
                                    reportOption, profileOption})
            if (option->count() > 0)
                return BadInput(option->get_name() + " does not apply to levels lint: it reads every listed level");
        Log::SetQuiet(true);  // the problems are the output; the log file, if any, still has every line
        WorldOptions options;
        options.assetsRoot = assets;
        // The world is built for its assets root: assets is empty unless --assets was given, and
        // assetsRoot() is the folder that the content and the levels are then read from.
        World world(std::move(options));
        PlayableContent content;
        std::string error;
        if (!ReadPlayableContent(world.assetsRoot(), content, error)) return BadInput(error);
        const std::string root = world.assetsRoot();
        // lintMode is 0 both for --mode 0 and when the option is left out, so the absence is
        // passed on as nullopt, which stands for both modes.
        return RunLevelsLint(root, content, lintModeOption->count() > 0 ? std::optional<int>(lintMode) : std::nullopt,
                             std::cout);
    }

    if (check->parsed()) {
        for (CLI::Option* option : {storeOption, levelOption, vehicleOption, secondsOption, driveOption,
                                    scenarioOption, reportOption, profileOption, sceneOption})
            if (option->count() > 0)
                return BadInput(option->get_name() + " does not apply to levels check: it plays every listed level");
        if (modeOption->count() > 0) return BadInput("levels check takes --mode after check (levels check --mode 1)");
        WorldOptions options;
        options.assetsRoot = assets;
        World world(std::move(options));
        PlayableContent content;
        std::string error;
        if (!ReadPlayableContent(world.assetsRoot(), content, error)) return BadInput(error);
        // An option that is not given leaves its field alone, so -1 is written here to stand for
        // both modes and, on the next line, for no extra truck. 0 could not serve, being a real
        // mode and a real truck.
        if (checkModeOption->count() == 0) checkOptions.mode = -1;
        if (checkTruckOption->count() == 0) checkOptions.extraTruck = -1;
        // The size is cast to int to keep the comparison signed. Compared as unsigned, the -1 for
        // no extra truck would become a huge number and refuse every run without --truck. With 5
        // trucks, --truck 4 passes and --truck 5 is refused.
        if (checkOptions.extraTruck >= static_cast<int>(content.trucks.size()))
            return BadInput("--truck " + std::to_string(checkOptions.extraTruck) + ": the content has " +
                            std::to_string(content.trucks.size()) + " trucks (0 to " + std::to_string(content.trucks.size() - 1) +
                            ")");
        std::error_code ec;
        // On Linux this link names the running executable, so the workers are started from the
        // same program whatever argv[0] or the working directory is. The error code is tested
        // before the path is used.
        checkOptions.program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (ec) return BadInput("cannot find this program's own file to start the workers: " + ec.message());
        checkOptions.assets = assets;
        checkOptions.assetsRoot = world.assetsRoot();
        return RunLevelsCheck(content, checkOptions, std::cout, std::cerr);
    }
    if (play->parsed()) {
        // Unlike the blocks above, this one only checks and then lets control go on: play shares
        // the launch, the start choice and the store writes with the plain run, and parts from it
        // after the first scene has loaded.
        for (CLI::Option* option : {secondsOption, driveOption, scenarioOption, reportOption, sceneOption})
            if (option->count() > 0) return BadInput(option->get_name() + " does not apply to play");
        if (truckOption->count() > 0 && vehicleOption->count() > 0 && playTruck != vehicle)
            return BadInput("--truck and --vehicle name the same choice: give one");
        if (truckOption->count() > 0) vehicle = playTruck;
        if (!recordFile.empty())
            return BadInput("--record does not apply to play: the autopilot's presses are not recorded input");
        // A play on a store that cannot be used as it is stops here, before anything is played or changed.
        if (!storePath.empty()) {
            const SqliteOpenResult opened = TryOpenSqliteStore(storePath);
            if (!opened.store)
                return BadInput(opened.message + " (give --store a file this user can write, or leave it out to "
                                                 "play on a store in memory)");
        }
    }

    // Without a file the scenario keeps its defaults, and the code below reads it in both cases:
    // its scene, its optional values and its steps. The plain run later appends its own steps to
    // this same object.
    Scenario scenario;
    if (!scenarioFile.empty()) {
        nlohmann::json document;
        std::string error;
        if (!ReadJsonFile(scenarioFile, document, error)) return BadInput(error);
        if (!ReadScenario(document, scenarioFile, scenario, error)) return BadInput(error);
    }
    if (!recordFile.empty() && (!adConfig.empty() || !adSettings.empty() || !sdkFile.empty()))
        return BadInput(
            "--record plays on the stand-ins' own settings, as a replay does: leave out --ad-config, "
            "--ad-set and --sdk");
    if (!recordFile.empty()) {
        // A recording holds the player's input only: a step that is none would be lost from it.
        if (drive) return BadInput("--record: --drive starts the engine by a call, which is no player input");
        // The steps are looked through before anything is launched, and the first one of these
        // kinds ends the run with its index in the message. Other kinds, such as wait and expect,
        // pass.
        for (const ScenarioStep& step : scenario.steps)
            for (const char* kind : {"call", "relaunch", "teleport", "drive"})
                if (step.Is(kind))
                    return BadInput("--record: " + scenarioFile + ": steps[" + std::to_string(step.index) + "]: a " +
                                    kind + " step is no player input and cannot be recorded");
    }

    // The world starts on a store in memory: the player's file is opened only
    // once every value has been found good.
    ScratchFolder scratch;
    SimLaunchSettings settings;
    settings.assets = assets;
    settings.adTrace = adTrace;
    settings.storePath = storePath;
    // Assigned only when the file gives a value, so that otherwise the defaults of
    // SimLaunchSettings stand. Play's own step and random start are written just after; play
    // refuses --scenario, so the two sources never compete.
    if (scenario.randomState) settings.randomState = *scenario.randomState;
    if (scenario.frameStep) settings.frameStep = *scenario.frameStep;
    if (play->parsed()) {
        settings.frameStep = playStep;
        settings.randomState = playRandomStart;
    }
    {
        // A short-lived world, needed because the default settings file lies under the assets root
        // while the settings must be complete before the launch is built. The braces destroy it
        // before SimLaunch is constructed.
        WorldOptions probeOptions;
        probeOptions.assetsRoot = assets;
        World probe(std::move(probeOptions));
        std::string problem;
        const std::string file = adConfig.empty() ? probe.assetsRoot() + "/config/adnetworks.json" : adConfig;
        // Only a file named by the user is tested for existence here, with a message that names
        // the option; the default path goes to FromFile as it is.
        if (!adConfig.empty() && !std::filesystem::exists(adConfig))
            return BadInput("--ad-config " + adConfig + ": no such file");
        if (!AdSdkSettings::FromFile(file, settings.adSdk, problem)) return BadInput(problem);
        // Runs after the file has been read, because these settings go over it. The first one that
        // is refused ends the run.
        for (const std::string& one : adSettings)
            if (!settings.adSdk.Assign(one, problem)) return BadInput("--ad-set: " + problem);
    }
    // For a store in memory, prefs.db is just a name from which the neighbouring files' folder is
    // worked out. settings.storePath stays empty in that case.
    settings.launch = LaunchSetupBeside(storePath.empty() ? scratch.path() + "/prefs.db" : storePath);
    settings.launch.sdkSettings = sdkFile;
    settings.launch.collectorUrl = collectorUrl;
    settings.launch.network = network;
    settings.launch.publisher = publisher;
    settings.firstScene = sceneOption->count() > 0 ? scene : scenario.scene;
    // settings is moved from here and must not be read afterwards. The code below goes back to the
    // options and the scenario, which is why the first scene is worked out a second time.
    SimLaunch launch(std::move(settings));
    World& world = launch.world();
    PlayableContent content;
    std::string error;
    if (!ReadPlayableContent(world.assetsRoot(), content, error)) return BadInput(error);
    // A level index counts within its mode, so a level chosen without a mode has to be judged
    // against the mode already stored. It is looked up by path here, before the launch is started.
    const int storedMode = StoredModeOf(storePath);
    // A scenario's values are checked even where an option overrides them: the file is wrong either way.
    if (!scenarioFile.empty()) {
        // The callback turns a field's name into the place the value came from, so a bad level
        // reads as the scenario file's level in this check and as --level in the one after it.
        const StartChoice fromFile{scenario.mode, scenario.level, scenario.vehicle};
        std::string problem = CheckStartChoice(fromFile, storedMode, content, world.assetsRoot(),
                                               [&](const std::string& field) { return scenarioFile + ": " + field; });
        if (!problem.empty()) return BadInput(problem);
    }
    // Each option replaces its own field only: --level 3 over a scenario with mode 1 and level 0
    // gives Career level 3. A field set by neither stays empty, and the stored value is then left
    // as it is.
    StartChoice choice{scenario.mode, scenario.level, scenario.vehicle};
    if (modeOption->count() > 0) choice.mode = mode;
    if (levelOption->count() > 0) choice.level = level;
    if (vehicleOption->count() > 0 || truckOption->count() > 0) choice.vehicle = vehicle;
    {
        // The merged choice needs a check of its own, since values that are good apart can be bad
        // together: a level taken from the option may not exist in the scenario's mode.
        std::string problem = CheckStartChoice(choice, storedMode, content, world.assetsRoot(),
                                               [](const std::string& field) { return "--" + field; });
        if (!problem.empty()) return BadInput(problem);
    }

    const std::string firstScene = sceneOption->count() > 0 ? scene : scenario.scene;
    // A scene is a JSON file under the assets root, so a mistyped name is caught by looking for
    // the file, while the player's store is still untouched.
    if (!std::filesystem::exists(std::filesystem::path(world.assetsRoot()) / "scenes" / (firstScene + ".json")))
        return BadInput((sceneOption->count() > 0 ? std::string("--scene: ") : scenarioFile + ": scene: ") +
                        "there is no scene \"" + firstScene + "\" under " + world.assetsRoot() + "/scenes");
    {
        // The stand-ins' settings are checked before the player's file is opened.
        std::string problem;
        if (!launch.Start(problem)) return BadInput(problem);
    }
    KeyValueStore& store = world.store();
    // The scenario's stored values go in first and the start choice after them, so a mode, level
    // or truck that was chosen wins over the same key in the scenario's store list. In the other
    // order the list would undo an option.
    for (const StoredValue& v : scenario.store) WriteStoredValue(store, v);
    if (choice.mode) keys::Mode.Set(store, *choice.mode);
    if (choice.level) keys::CurrentLevel.Set(store, *choice.level);
    if (choice.vehicle) keys::CurrentVehicle.Set(store, *choice.vehicle);
    // A scenario that names the device clock runs on it, so two runs of it see the same days.
    if (scenario.deviceClock) DeviceClock::Set(*scenario.deviceClock);

    // Set before the first scene is loaded, so that the override is already in place for whatever
    // the scene reads while loading.
    if (graphicsMemory) DeviceInfo::SetGraphicsMemoryOverride(*graphicsMemory);
    // Read back from the store instead of from choice, because the mode may have been given by an
    // option, by the scenario or by neither. The same flag later picks the steps that --drive
    // adds.
    const bool career = keys::IsCareer(keys::Mode.Get(store));
    if (firstScene == "GamePlay")
        std::cout << "korveld-sim: " << (career ? "Career" : "Open World") << " level " << keys::CurrentLevel.Get(store)
                  << ", truck " << keys::CurrentVehicle.Get(store) << "\n";
    else
        std::cout << "korveld-sim: starting at the scene " << firstScene << "\n";
    std::optional<Replay> recording;
    if (!recordFile.empty()) {
        // Begins once the store holds its starting values and before the scene loads. The fallback
        // of 1 describes the random state of a launch to which the scenario gave none, so it has
        // to agree with the default in SimLaunchSettings.
        recording = BeginRecording(world, firstScene, scenario.randomState.value_or(1));
        recording->publisher = PublisherSetting(publisher);
    }
    world.profile().SetEnabled(profile);
    // Taken before the scene is loaded, so the wall time in the profile includes the load, as the
    // printed line says. Moving it below the load would raise the reported speed.
    const auto started = std::chrono::steady_clock::now();
    if (!launch.LoadFirstScene()) return kBadInput;

    if (play->parsed()) {
        Log::SetQuiet(true);  // the events are the output; the log file, if any, still has every line
        const PlayOutcome outcome = RunPlay(world, playOptions, std::cout);
        // A level that was never laid out counts as bad content and returns 2; a level that
        // started and was then lost or ran out of time returns 1 below.
        if (!outcome.laidOut)
            return BadInput("the level did not start within 60 s: its content is broken (korveld-sim levels lint "
                            "says where; --log FILE keeps the log of this run)");
        // Play returns before the closing reports at the end of main, so it flushes the event
        // store itself. FindService can come back with nothing, in which case there is nothing to
        // write.
        if (EventStore* events = world.FindService<EventStore>()) events->Flush();
        return outcome.result == PlayOutcome::Result::Complete ? kPlayed : kCheckFailed;
    }
    if (scenarioFile.empty()) {
        // Without a script: wait for the intro, start driving when asked, then run on.
        if (drive) {
            // Career waits longer than Open World before the start call, and the call differs by
            // mode too. Nothing releases Race afterwards, so the button stays held through the
            // wait that follows. With the default --seconds, a Career run waits 13 + 20 = 33 s in
            // all.
            scenario.steps.push_back(ScenarioStep::Wait(career ? 13.0 : 1.0));
            scenario.steps.push_back(ScenarioStep::Call(career ? "GameManager.StartEngine" : "GameManager.StartGame"));
            scenario.steps.push_back(ScenarioStep::Press("Race"));
        }
        // Added after the steps of --drive, so --seconds counts from the moment the button is
        // pressed and not from the launch. Without --drive it is the only step.
        scenario.steps.push_back(ScenarioStep::Wait(seconds));
    }
    // Scripted and built-in steps take the same path from here. The launch is passed rather than
    // the world, since a scenario may hold relaunch steps.
    ScenarioResult result = RunScenario(launch, scenario, reportEvery);
    // Asked of the launch again for the same reason: the reference taken before the run may no
    // longer name the current world, so the code below uses last and not world.
    World& last = launch.world();
    // Built once and used twice, so the recording ends with exactly the text that was printed.
    const std::string summary = HudSummary();
    std::cout << summary << "\n";
    if (recording) {
        std::string problem;
        // Has to come before WriteReplay, which writes what this call has completed from the last
        // world and the summary.
        EndRecording(last, *recording, summary);
        if (!WriteReplay(recordFile, *recording, problem)) {
            std::cerr << "korveld-sim: " << problem << "\n";
            // The run has been played by now, so the status is 1: a 2 would tell the caller that
            // nothing was played or stored.
            return kCheckFailed;
        }
        std::cout << "recorded " << recording->frames << " frames to " << recordFile << "\n";
    }
    if (profile) {
        // The speed is game time over wall time: 20 s of game played in 4 s prints as 5 times real
        // time. The frame step is kept in seconds and multiplied by 1e3 for the milliseconds
        // shown.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double played = last.clock().unscaledTime;
        std::cout << "profile: " << last.profile().frames() << " frames of " << last.frameStep() * 1e3 << " ms; "
                  << played << " s of game in " << wall << " s of wall time (" << played / wall
                  << " times real time, scene load included)\n"
                  << last.profile().Table();
    }
    if (EventStore* events = last.FindService<EventStore>()) {
        if (!events->Flush()) std::cerr << "korveld-sim: the event store did not finish writing in time\n";
        // A collector gets a few seconds; what it has not taken stays in the store for the next run.
        if (!collectorUrl.empty() || events->delivery().delivered > 0) events->WaitDelivered(5);
        // Read after the flush and the wait, so that the counts include what was delivered during
        // them. The call in the condition above is an earlier reading and serves only to decide
        // whether waiting is worthwhile.
        const DeliveryStatus delivery = events->delivery();
        // Without --store the events lie in the scratch folder, which is removed when main
        // returns, so a path printed here would lead nowhere.
        std::cout << "events: " << (storePath.empty() ? "this run's store (not kept)" : events->path())
                  << ", delivered " << delivery.delivered;
        if (delivery.failedAttempts)
            std::cout << ", " << delivery.failedAttempts << " deliveries failed (" << delivery.lastError << ")";
        std::cout << "\n";
    }
    if (adSummary) AdDecisionLog::Of().PrintSummary(std::cout);
    if (!result.ok()) std::cerr << result.failures << " scenario step(s) failed\n";
    // Only the scenario's steps decide the status at this point. A slow event store or failed
    // deliveries have been reported above but leave it at 0.
    return result.ok() ? kPlayed : kCheckFailed;
}
