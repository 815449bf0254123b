// The headless runner plays a scenario file and reports failed checks by its
// exit code; bad input (a scenario file, an option, a level or truck the
// content does not have) is one message and exit 2, with the store untouched.
#include "tests/support/BuiltProgram.h"

#include "engine/store/SqliteStore.h"
#include "game/data/PlayerDataKeys.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
using korveld::testing::kSim;

// What one finished run leaves for the tests to judge. Both members are filled by RunSim, and the
// default of -1 matches none of the exit codes the tests expect.
struct SimRun {
    int exitCode = -1;  // -1 when it did not exit normally
    // Holds a first line with the arguments, then everything the program wrote to standard output
    // and standard error.
    std::string output;
};

// Runs the program to its end through the shell and collects its exit code and text. The arguments
// go into the command line as they are, so the shell splits them into options and a caller has to
// quote a path itself, as the store tests do.
SimRun RunSim(const std::string& args) {
    // The process id keeps test processes running side by side out of each other's log. Within one
    // process the name repeats, which works because the runs follow one another and each log is
    // read and deleted before RunSim returns.
    const std::string log = ::testing::TempDir() + "korveld-sim-" + std::to_string(::getpid()) + ".log";
    // The order of the redirections matters: standard output goes to the log first, then standard
    // error joins it. Turned round, error messages would miss the log and the message checks would
    // find nothing.
    std::string command = kSim + " " + args + " > '" + log + "' 2>&1";
    int status = std::system(command.c_str());
    SimRun run;
    // std::system gives a wait status, not the exit code: on Linux a program ending with 2 comes
    // back as 512, and WEXITSTATUS turns that into 2. A program killed by a signal shows up as -1
    // here or, if the shell reports it, as 128 plus the signal number, so it cannot pass for 0, 1
    // or 2.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    // The added line says "korveld-sim" followed by a space, while the tests look for
    // "korveld-sim: " with a colon when they ask whether a level was played, so the echoed
    // arguments cannot answer that question by themselves.
    run.output = "korveld-sim " + args + " printed:\n" + std::string(std::istreambuf_iterator<char>(in), {});
    in.close();
    std::remove(log.c_str());
    return run;
}

// A store file holding a start that differs from every default.
struct StoredStart {
    // One path per process, so only one StoredStart may be alive at a time: a second would delete
    // and refill the first one's file. The loops below create theirs inside the body for this
    // reason.
    std::string path = ::testing::TempDir() + "korveld-sim-store-" + std::to_string(::getpid()) + ".db";
    StoredStart() {
        // A file left by a killed run with the same process id could still hold other keys, so the
        // store starts from nothing.
        Remove();
        auto store = korveld::OpenSqliteStore(path);
        // Mode 1 is Career. The expected texts further down rest on these three numbers: a lone
        // --level 20 is measured against the Career levels, and a run without options announces
        // Career level 1, truck 2. Change one here and those tables must change with it.
        korveld::keys::Mode.Set(*store, 1);
        korveld::keys::CurrentLevel.Set(*store, 1);
        korveld::keys::CurrentVehicle.Set(*store, 2);
    }
    ~StoredStart() { Remove(); }
    void Remove() const {
        // SQLite can keep -wal and -shm files beside a database, and these must go together with
        // it so that none is left next to a new database of the same name. Removing a file that is
        // not there merely returns an error, which is ignored.
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    }
    // Every key as key=value, in order.
    std::string Contents() const {
        korveld::SqliteOpenOptions readOnly;
        // Looking at the store must not create one, or a file the program had deleted would come
        // back as an empty store instead of an open error.
        readOnly.create = false;
        auto opened = korveld::TryOpenSqliteStore(path, readOnly);
        // The error text stands in for the contents, so a comparison with contents read earlier
        // from a good store fails and prints the reason.
        if (!opened.store) return opened.message;
        std::string all;
        // The space after each value marks its end for the searches below: "CurrentLevel=1 " is
        // found for level 1 but not inside "CurrentLevel=10 ".
        for (const auto& entry : opened.store->List()) all += entry.key + "=" + entry.text + " ";
        return all;
    }
};

// Writes the text to one fixed name per process, replacing the scenario before it, and returns the
// path. The stream is a temporary, so the file is flushed and closed before the path reaches the
// caller and the program reads it.
std::string WriteScenario(const std::string& text) {
    const std::string file = ::testing::TempDir() + "korveld-sim-" + std::to_string(::getpid()) + "-bad.json";
    std::ofstream(file) << text;
    return file;
}
}  // namespace

// The scenarios carry their own expectations, so the test needs only the exit code; the output is
// printed when that is not 0.
TEST(SimRunner, PlaysACareerScenarioToItsChecks) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    // The start of the first Career level, and the same level driven to its end.
    for (const char* scenario : {"CareerParkingStart", "CareerParkingComplete"}) {
        // KORVELD_SOURCE_DIR is joined to the texts around it at compile time, so it has to be
        // defined as a string literal.
        const SimRun run = RunSim(std::string("--scenario " KORVELD_SOURCE_DIR "/tests/scenarios/") + scenario +
                                  ".json --report-every 0");
        EXPECT_EQ(run.exitCode, 0) << scenario << "\n" << run.output;
    }
}

TEST(SimRunner, AFailedCheckOrABadFileGivesAnErrorExit) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    std::string file = ::testing::TempDir() + "korveld-bad-scenario.json";
    // This scenario is well formed and names a start that exists, so the program plays it and
    // reaches the expectation. Half a second in, the timer does not read 9 : 99, and the run ends
    // with 1 rather than the 2 of unusable input.
    std::ofstream(file) << R"({ "mode": 0, "level": 0, "steps": [ { "wait": 0.5 },
        { "expect": { "text": "Canvas/GameplayPanel/TimerText", "equals": "9 : 99" } } ] })";
    const SimRun failed = RunSim("--scenario " + file + " --report-every 0");
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    const SimRun missing = RunSim("--scenario /nonexistent/scenario.json");
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
}

// Every field of every step kind with a value of the wrong kind, the file's
// own fields, and starts the content does not have: one message naming the
// file, the step and the field; exit 2; the store as it was.
TEST(SimRunner, ABadScenarioFileIsOneMessageAndExitTwoAndStoresNothing) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    struct Case {
        const char* scenario;
        const char* message;  // after the file name
    };
    // Steps are counted from 0, so the stray 7 in second place is reported as steps[1]. Some
    // numbers sit just past a limit: level 20 where the last is 19, truck 4 where the last is 3,
    // and 4294967296, one more than 32 bits can hold. The row with ChooseControl(1) needs the R"j(
    // form because its JSON contains a bracket followed by a quote, which would end a plain raw
    // string early.
    const Case cases[] = {
        // the file as a whole
        {R"(5)", "must be an object with \"steps\""},
        {R"("steps")", "must be an object with \"steps\""},
        {R"(null)", "must be an object with \"steps\""},
        {R"([{"wait": 1}])", "must be an object with \"steps\""},
        {R"({"mode": 0})", "needs \"steps\""},
        {R"({"steps": {"wait": 1}})", "steps: must be a list of steps"},
        {R"({"mdoe": 1, "steps": []})", "unknown key \"mdoe\""},
        // the start it names
        {R"({"mode": "1", "steps": []})", "mode: must be a whole number from 0 up, got the text \"1\""},
        {R"({"mode": 1.5, "steps": []})", "mode: must be a whole number from 0 up, got 1.5"},
        {R"({"mode": -1, "steps": []})", "mode: must be a whole number from 0 up, got -1"},
        {R"({"mode": 2, "steps": []})", "mode 2 is not a mode"},
        {R"({"level": "0", "steps": []})", "level: must be a whole number"},
        {R"({"level": 4294967296, "steps": []})", "level: must be a whole number"},
        {R"({"mode": 1, "level": 20, "steps": []})", "level 20 is out of range: the content has Career levels 0 to 19"},
        {R"({"mode": 0, "level": 20, "steps": []})",
         "level 20 is out of range: the content has Open World levels 0 to 19"},
        {R"({"vehicle": true, "steps": []})", "vehicle: must be a whole number from 0 up, got true"},
        {R"({"vehicle": 4, "steps": []})", "vehicle 4 is out of range: the content has trucks 0 to 3"},
        // steps
        {R"({"steps": [{"wait": 1}, 7]})", "steps[1]: must be an object"},
        {R"({"steps": [{}]})", "steps[0]: names no step"},
        {R"({"steps": [{"wiat": 1}]})", "steps[0]: names no step"},
        {R"({"steps": [{"wait": 1, "press": "Race"}]})", "steps[0]: names two steps"},
        {R"({"steps": [{"wait": "1"}]})", "steps[0].wait: must be a number of seconds"},
        {R"({"steps": [{"wait": null}]})", "steps[0].wait: must be a number of seconds"},
        {R"({"steps": [{"wait": -2}]})", "steps[0].wait: must be 0 seconds or more"},
        {R"({"steps": [{"wait": 1, "seconds": 2}]})", "steps[0]: unknown key \"seconds\" in a wait step"},
        {R"({"steps": [{"press": 1}]})", "steps[0].press: must name a touch control"},
        {R"({"steps": [{"press": "Nitro"}]})", "steps[0].press: must name a touch control"},
        {R"({"steps": [{"release": ["Race"]}]})", "steps[0].release: must name a touch control"},
        {R"({"steps": [{"call": 1}]})", "steps[0].call: must be a text"},
        {R"({"steps": [{"call": ""}]})", "steps[0].call: must not be empty"},
        {R"({"steps": [{"call": "StartEngine"}]})", "steps[0].call: call \"StartEngine\" is not of the form"},
        {R"({"steps": [{"call": "GameManager.Fly"}]})",
         "steps[0].call: call \"GameManager.Fly\": GameManager has no operation Fly"},
        {R"({"steps": [{"call": "Garage.Open"}]})",
         "steps[0].call: call \"Garage.Open\": unknown component type Garage"},
        {R"({"steps": [{"call": "GameManager.Pause", "arg": 1}]})",
         "steps[0].call: call \"GameManager.Pause\": Pause takes no argument"},
        {R"({"steps": [{"call": "GameManager.ChooseControl"}]})",
         "steps[0].call: call \"GameManager.ChooseControl\": ChooseControl needs an argument"},
        {R"({"steps": [{"call": "GameManager.ChooseControl", "arg": "x"}]})",
         "steps[0].call: call \"GameManager.ChooseControl\": expected a whole number, got \"x\""},
        {R"j({"steps": [{"call": "GameManager.ChooseControl(1)", "arg": 1}]})j",
         "steps[0].call: call \"GameManager.ChooseControl(1)\" has an argument in its name and another"},
        {R"({"steps": [{"call": "GameManager.Pause", "target": 1}]})", "steps[0].target: must be a text"},
        {R"({"steps": [{"call": "GameManager.Pause", "targte": "X"}]})",
         "steps[0]: unknown key \"targte\" in a call step"},
        {R"({"steps": [{"expect": 1}]})", "steps[0].expect: must be an object with one of text, shown, hidden"},
        {R"({"steps": [{"expect": {"equals": "1"}}]})", "steps[0].expect: names nothing to check (one of text, shown"},
        {R"({"steps": [{"expect": {"text": "A"}}]})", "steps[0].expect: needs \"equals\""},
        {R"({"steps": [{"expect": {"text": 1, "equals": ""}}]})", "steps[0].expect.text: must be a text"},
        {R"({"steps": [{"expect": {"text": "A", "equals": 1}}]})", "steps[0].expect.equals: must be a text"},
        {R"({"steps": [{"expect": {"text": "A", "equals": "", "is": 1}}]})",
         "steps[0].expect: unknown key \"is\" in an expectation"},
        // The start: stored keys, the random state, the frame step, the device clock.
        {R"({"store": [1], "steps": []})", "store: must be an object of keys and values"},
        {R"({"store": {"Coins": true}, "steps": []})", "store.Coins: must be a number or a text, got true"},
        {R"({"store": {"Coins": 5000000000}, "steps": []})", "store.Coins: a whole number must fit 32 bits"},
        {R"({"randomStart": -1, "steps": []})", "randomStart: must be a whole number from 0 to 4294967295"},
        {R"({"frameStep": 0, "steps": []})", "frameStep: must be a frame length from 0.001 to 0.1 seconds"},
        {R"({"clock": "today", "steps": []})", "clock: must be the device clock in whole Unix seconds"},
        // Steps added to the format, and the fields each takes.
        {R"({"steps": [{"hold": "Race"}]})", "steps[0]: needs \"for\", the seconds it is held"},
        {R"({"steps": [{"hold": "Horn", "for": 1}]})", "steps[0].hold: must name a touch control"},
        {R"({"steps": [{"hold": "Race", "for": -1}]})", "steps[0].for: must be 0 seconds or more"},
        {R"({"steps": [{"keyDown": "Accelerate"}]})", "steps[0].keyDown: must name a key"},
        {R"({"steps": [{"background": "yes"}]})", "steps[0].background: must be true"},
        {R"({"steps": [{"relaunch": false}]})", "steps[0].relaunch: must be true or the name of the scene"},
        {R"({"steps": [{"teleport": ""}]})", "steps[0].teleport: must not be empty"},
        {R"({"steps": [{"expect": {"active": "A", "equals": "on"}}]})",
         "steps[0].expect.equals: must be true or false"},
        {R"({"steps": [{"expect": {"key": "A", "equals": "1", "absent": true}}]})",
         "steps[0].expect: takes \"equals\" or \"absent\", not both"},
        {R"({"steps": [{"expect": {"fill": "A"}}]})", "steps[0].expect: needs \"equals\", the fill amount"},
        {R"({"steps": [{"expect": {"timeScale": "1"}}]})", "steps[0].expect.timeScale: must be a number"},
        {R"({"steps": [{"expect": {"ad": "ShowInterstitialAd", "count": -1}}]})",
         "steps[0].expect.count: must be a whole number from 0 up"},
        {R"({"steps": [{"expect": {"log": "x", "level": "error"}}]})",
         "steps[0].expect: unknown key \"level\" in an expectation of log"},
        {R"({"steps": [{"until": {"shown": "Canvas/StartEngineButton"}}]})",
         "steps[0]: needs \"within\", the most seconds to wait"},
        {R"({"steps": [{"until": {"shwon": "Canvas"}, "within": 5}]})", "steps[0].until: names nothing to check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // A new store for each row, so whatever one scenario stored cannot hide or cause a
        // difference in the next.
        StoredStart store;
        // Taken before the run and compared as a whole afterwards, so an added or missing key is
        // noticed as well as a changed value.
        const std::string before = store.Contents();
        const std::string file = WriteScenario(c.scenario);
        const SimRun run = RunSim("--store '" + store.path + "' --scenario '" + file + "' --report-every 0");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // The row's text must follow the file name directly, but the program may print more after
        // it. For the row {"mode": 0} the output has to contain "korveld-sim: ", the path, and
        // then ": needs "steps"".
        const std::string message = "korveld-sim: " + file + ": " + c.message;
        EXPECT_NE(run.output.find(message), std::string::npos) << "wanted: " << message << "\n" << run.output;
        // A run that plays announces its mode, level and truck on a line beginning this way, as
        // the last test of this file checks, so finding neither mode name means no level was
        // started.
        EXPECT_EQ(run.output.find("korveld-sim: Open World"), std::string::npos) << "it played";
        EXPECT_EQ(run.output.find("korveld-sim: Career"), std::string::npos) << "it played";
        EXPECT_EQ(store.Contents(), before);
    }
}

TEST(SimRunner, BadStartOptionsAreOneMessageAndExitTwoAndStoreNothing) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    // A level is measured against the mode that would be played: the stored Career when --mode is
    // absent, Open World when the row gives --mode 0. That is why --level 20 appears twice with
    // different messages.
    struct Case {
        const char* options;
        const char* message;
    };
    // The store holds Career level 1, truck 2.
    const Case cases[] = {
        {"--mode 2", "--mode 2 is not a mode: 0 is Open World, 1 is Career"},
        {"--mode -1", "--mode -1 is not an index"},
        {"--level -1", "--level -1 is not an index"},
        {"--vehicle -1", "--vehicle -1 is not an index"},
        {"--level 20", "--level 20 is out of range: the content has Career levels 0 to 19"},
        {"--mode 0 --level 20", "--level 20 is out of range: the content has Open World levels 0 to 19"},
        {"--vehicle 4", "--vehicle 4 is out of range: the content has trucks 0 to 3"},
        {"--mode x", "--mode"},
        {"--store ''", "--store needs a file path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        StoredStart store;
        const std::string before = store.Contents();
        // A row that begins with --store brings its own, so the scratch store is added only to the
        // others and the option is never given twice.
        const std::string storeOption =
            std::string(c.options).find("--store") == 0 ? "" : "--store '" + store.path + "' ";
        // The short play time keeps the test quick even if the program were to accept a bad option
        // and start playing.
        const SimRun run = RunSim(storeOption + c.options + " --seconds 0.1 --report-every 0");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << "wanted: " << c.message << "\n" << run.output;
        EXPECT_EQ(run.output.find("korveld-sim: Open World"), std::string::npos) << "it played";
        EXPECT_EQ(run.output.find("korveld-sim: Career"), std::string::npos) << "it played";
        EXPECT_EQ(store.Contents(), before);
    }
}

// Options left out keep what the store holds; options given are stored.
TEST(SimRunner, AbsentOptionsPlayTheStoredStartAndGivenOnesAreStored) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    struct Case {
        const char* options;
        const char* plays;
        int mode, level, vehicle;  // stored afterwards
    };
    // Each option replaces its own value only. With --mode 0 alone, the stored level 1 and truck 2
    // stay, so the run announces Open World level 1, truck 2, and the store then holds 0, 1, 2.
    const Case cases[] = {
        {"", "Career level 1, truck 2", 1, 1, 2},
        {"--vehicle 3", "Career level 1, truck 3", 1, 1, 3},
        {"--mode 0", "Open World level 1, truck 2", 0, 1, 2},
        {"--mode 0 --level 0 --vehicle 0", "Open World level 0, truck 0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        StoredStart store;
        const SimRun run = RunSim("--store '" + store.path + "' " + c.options + " --seconds 0.1 --report-every 0");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(std::string("korveld-sim: ") + c.plays), std::string::npos) << run.output;
        // Searched key by key instead of comparing the whole contents, because a run that plays
        // may store other keys too.
        EXPECT_NE(store.Contents().find("CurrentLevel=" + std::to_string(c.level) + " "), std::string::npos)
            << store.Contents();
        EXPECT_NE(store.Contents().find("CurrentVehicle=" + std::to_string(c.vehicle) + " "), std::string::npos)
            << store.Contents();
        EXPECT_NE(store.Contents().find("Mode=" + std::to_string(c.mode) + " "), std::string::npos) << store.Contents();
    }
}
