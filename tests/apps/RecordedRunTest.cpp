// A scripted run is reproducible: the same scenario prints the same bytes and
// leaves the same store; and a recording of a run's input replays headless to
// the same store and the same last HUD line, while a recording from another
// build is refused instead of diverging.
#include "tests/support/BuiltProgram.h"

#include "engine/store/SqliteStore.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RecordedSimRun {
    int exitCode = -1;
    std::string out;  // stdout only: the log (stderr) names paths and times of web requests
};

// Runs korveld-sim in `dir`, so relative paths (the store, its event files) read the same in two folders.
RecordedSimRun Sim(const fs::path& dir, const std::string& args, bool withStderr = false) {
    const std::string command = "cd '" + dir.string() + "' && " + KORVELD_BIN_DIR + "/korveld-sim " + args +
                                (withStderr ? " 2>&1" : " 2>/dev/null");
    RecordedSimRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string StoreListing(const fs::path& file) {
    std::ostringstream out;
    for (const auto& v : korveld::OpenSqliteStore(file.string())->List())
        out << v.key << " " << korveld::KindName(v.kind) << " " << v.text << "\n";
    return out.str();
}

struct Folder {
    fs::path path;
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / ("korveld-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

// The first launch's screens through taps and typing only: what a player does, all of it recordable.
constexpr const char* kPlayed = R"({ "scene": "StartUp", "clock": 1780315200, "steps": [
    { "wait": 1 }, { "tap": "Canvas/ConsentPanel/YesButton" }, { "wait": 3.5 },
    { "tap": "Canvas/PolicyPanel/AcceptButton" },
    { "type": "ann", "into": "Canvas/PlayerInfoPanel/PlayerInputField" },
    { "type": "Korveld Haulage", "into": "Canvas/PlayerInfoPanel/CompanyInputField" },
    { "tap": "Canvas/PlayerInfoPanel/PlayersPanel/Player2" },
    { "tap": "Canvas/PlayerInfoPanel/CompaniesTab" },
    { "tap": "Canvas/PlayerInfoPanel/CompaniesPanel/Company1" },
    { "tap": "Canvas/PlayerInfoPanel/SaveButton" }, { "wait": 1 },
    { "background": true }, { "wait": 0.5 }, { "background": false }, { "wait": 1 },
    { "expect": { "text": "Canvas/MainPanel/ProfileSummary/PlayerNameTextFinal", "equals": "ANN" } } ] })";

// A level with its physics, the remote settings' web requests, a relaunch and
// the stored progress, played twice in two folders.
TEST(RecordedRun, TheSameScenarioTwicePrintsTheSameBytesAndLeavesTheSameStore) {
    KORVELD_REQUIRE_PROGRAM(std::string(KORVELD_BIN_DIR) + "/korveld-sim");
    const std::string scenario = std::string(KORVELD_SOURCE_DIR) + "/tests/scenarios/StoreAndRelaunch.json";
    Folder first("repro-a"), second("repro-b");
    const std::string args = "--store prefs.db --network on --report-every 0.5 --scenario '" + scenario + "'";
    const RecordedSimRun a = Sim(first.path, args), b = Sim(second.path, args);
    ASSERT_EQ(a.exitCode, 0) << a.out;
    ASSERT_EQ(b.exitCode, 0) << b.out;
    EXPECT_EQ(a.out, b.out);
    const std::string store = StoreListing(first.path / "prefs.db");
    EXPECT_NE(store.find("Coins int 370"), std::string::npos) << store;
    EXPECT_EQ(store, StoreListing(second.path / "prefs.db"));
}

TEST(RecordedRun, ARecordedRunReplaysToTheSameStoreAndAnotherBuildsRecordingIsRefused) {
    KORVELD_REQUIRE_PROGRAM(std::string(KORVELD_BIN_DIR) + "/korveld-sim");
    Folder dir("replay");
    std::ofstream(dir.path / "played.json") << kPlayed;
    const RecordedSimRun recorded =
        Sim(dir.path, "--store recorded.db --network on --report-every 0 --scenario played.json --record run.json");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    ASSERT_NE(recorded.out.find("recorded "), std::string::npos) << recorded.out;

    const RecordedSimRun replayed = Sim(dir.path, "replay run.json --store replayed.db --report-every 0", true);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out;
    EXPECT_NE(replayed.out.find("replay: ended as recorded"), std::string::npos) << replayed.out;
    const std::string store = StoreListing(dir.path / "recorded.db");
    EXPECT_NE(store.find("PlayerName string ANN"), std::string::npos) << store;
    EXPECT_EQ(StoreListing(dir.path / "replayed.db"), store);

    // A store file that exists is never written over by a replay.
    const RecordedSimRun overwrite = Sim(dir.path, "replay run.json --store recorded.db", true);
    EXPECT_EQ(overwrite.exitCode, 2) << overwrite.out;
    EXPECT_NE(overwrite.out.find("the file exists"), std::string::npos) << overwrite.out;

    // The same input on another build, or other content, would not lead to the same game.
    std::string text;
    {
        std::ifstream in(dir.path / "run.json");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const char* field : {"\"build\": \"", "\"content\": \""}) {
        SCOPED_TRACE(field);
        std::string changed = text;
        const size_t at = changed.find(field);
        ASSERT_NE(at, std::string::npos);
        changed.insert(at + std::string(field).size(), "other-");
        std::ofstream(dir.path / "other.json") << changed;
        const RecordedSimRun refused = Sim(dir.path, "replay other.json", true);
        EXPECT_EQ(refused.exitCode, 2) << refused.out;
        EXPECT_NE(refused.out.find("its input would not lead to the same game"), std::string::npos) << refused.out;
    }

    // A step that is no player input cannot be recorded: it would be missing from the replay.
    std::ofstream(dir.path / "call.json") << R"({ "steps": [ { "call": "GameManager.Pause" } ] })";
    const RecordedSimRun call = Sim(dir.path, "--scenario call.json --record never.json", true);
    EXPECT_EQ(call.exitCode, 2) << call.out;
    EXPECT_NE(call.out.find("steps[0]: a call step is no player input"), std::string::npos) << call.out;
    EXPECT_FALSE(fs::exists(dir.path / "never.json"));
}

}  // namespace

namespace {

// The window's own frames and input (taps as a finger gives them) replay headless to the same end.
TEST(RecordedRun, AWindowRecordingReplaysHeadlessAndInTheWindowToTheSameEnd) {
    const std::string window = std::string(KORVELD_BIN_DIR) + "/korveld";
    KORVELD_REQUIRE_PROGRAM(window);
    KORVELD_REQUIRE_PROGRAM(std::string(KORVELD_BIN_DIR) + "/korveld-sim");
    Folder dir("window-replay");
    const std::string offscreen =
        "cd '" + dir.path.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + window + "' --mute ";
    const std::string record = offscreen +
                               "--store played.db --frames 240 --tap-every 120 --tap Canvas/ConsentPanel/YesButton "
                               "--record run.json > recorded.txt 2>&1";
    ASSERT_EQ(std::system(record.c_str()), 0);
    ASSERT_TRUE(fs::exists(dir.path / "run.json"));

    const RecordedSimRun headless = Sim(dir.path, "replay run.json --store replayed.db --report-every 0", true);
    EXPECT_EQ(headless.exitCode, 0) << headless.out;
    EXPECT_NE(headless.out.find("replay: ended as recorded"), std::string::npos) << headless.out;
    const std::string store = StoreListing(dir.path / "played.db");
    EXPECT_NE(store.find("IsConsentSetted int 1"), std::string::npos) << store;
    EXPECT_EQ(StoreListing(dir.path / "replayed.db"), store);

    const std::string shown = offscreen + "--replay run.json > shown.txt 2>&1";
    EXPECT_EQ(std::system(shown.c_str()), 0);
    std::ifstream in(dir.path / "shown.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("replay: ended as recorded"), std::string::npos) << text;
}

}  // namespace
