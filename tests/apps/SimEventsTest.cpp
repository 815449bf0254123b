// A level played headless leaves its events in the event store, where
// `korveld-sim events` lists them and a scenario can expect them; with a
// collector they are delivered and leave the store. `korveld-sim
// notifications` lists the four reminders the launch scheduled.
#include "tests/engine/store/StoreTestSupport.h"
#include "tests/support/BuiltProgram.h"
#include "tools/collector/Collector.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
using korveld::testing::kSim;


// Besides the program's text, output begins with the command line itself, so a failed expectation
// that prints it shows what was run. A fragment that also occurs in the arguments is therefore
// found whatever the program printed, so a check that something is absent must look for text the
// arguments don't contain.
struct SimOutcome {
    int exitCode = -1;
    std::string output;
};

// The shell sends both streams to sim.log in the test's folder, and each call overwrites it, so an
// outcome holds one run only. The arguments pass through that shell, which is why callers put
// paths in single quotes. A program ended by a signal gives -1, which matches none of the statuses
// expected below.
SimOutcome Sim(const korveld::test::TempDir& dir, const std::string& args) {
    const std::string log = dir.File("sim.log");
    const int status = std::system((kSim + " " + args + " > '" + log + "' 2>&1").c_str());
    std::ifstream in(log);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            "korveld-sim " + args + " printed:\n" + std::string(std::istreambuf_iterator<char>(in), {})};
}

bool Has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

TEST(SimEvents, APlayedLevelsEventsAreListedExpectedByTheScenarioAndTheRemindersPending) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    korveld::test::TempDir dir;
    const std::string store = dir.File("prefs.db");
    // The temporary stream closes at the end of this statement, so the scenario is complete on
    // disk before the program is started to read it.
    std::ofstream(dir.File("scenario.json")) << R"({ "mode": 0, "level": 0, "steps": [
        { "wait": 1.5 },
        { "expect": { "event": "progression", "service": "GameAnalytics" } },
        { "expect": { "event": "Session_1_Minutes_0" } },
        { "network": "off" }, { "wait": 4.5 },
        { "expect": { "text": "ContinuesInternetConnectivityController/ConnectivityCanvas/NoConnectionScreen/Title",
                      "equals": "NO INTERNET CONNECTION" } },
        { "network": "on" }, { "wait": 4.5 },
        { "expect": { "event": "ad_impression", "service": "Firebase" } } ] })";
    const SimOutcome played =
        Sim(dir, "--store '" + store + "' --scenario '" + dir.File("scenario.json") + "' --report-every 0");
    // The last expectation fails: no advert was shown, so there is no impression.
    EXPECT_EQ(played.exitCode, 1) << played.output;
    // Exit status 1 doesn't say which step failed, so the three expectations that should hold are
    // each looked up by their ok line and the fourth by its message.
    EXPECT_TRUE(Has(played.output, "ok GameAnalytics event \"progression\"")) << played.output;
    EXPECT_TRUE(Has(played.output, "ok event \"Session_1_Minutes_0\"")) << played.output;
    EXPECT_TRUE(Has(played.output, "ok ContinuesInternetConnectivityController")) << played.output;
    EXPECT_TRUE(Has(played.output,
                    "expected at least 1 Firebase event \"ad_impression\" in this launch's event store, found 0"))
        << played.output;

    // A separate process reads the events here, so they must have outlived the run that made them.
    const SimOutcome listed = Sim(dir, "events --store '" + store + "' --service GameAnalytics");
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    // The payload follows from the scenario: mode 0 is reported as ModeNoOpenWorld and level 0 as
    // LevelNo0.
    EXPECT_TRUE(Has(listed.output,
                    "GameAnalytics  progression  {\"progression\":[\"ModeNoOpenWorld\",\"EnvironmentNo0\","
                    "\"LevelNo0\"],\"status\":\"Start\"}"))
        << listed.output;
    EXPECT_FALSE(Has(listed.output, "ByteBrew")) << listed.output;
    // No event of this run is as late as 2099, so the time filter has to bring the count down to 0
    // as well as the list.
    const SimOutcome later = Sim(dir, "events --store '" + store + "' --since 2099-01-01T00:00:00");
    EXPECT_TRUE(Has(later.output, "not yet delivered: 0")) << later.output;
    const SimOutcome bad = Sim(dir, "events --store '" + store + "' --since yesterday");
    EXPECT_EQ(bad.exitCode, 2) << bad.output;

    // The command is given the main store's path and finds the reminders in notifications.db
    // beside it.
    const SimOutcome pending = Sim(dir, "notifications --store '" + store + "'");
    EXPECT_EQ(pending.exitCode, 0) << pending.output;
    EXPECT_TRUE(Has(pending.output, "notifications pending in " + dir.File("notifications.db") + ": 4"))
        << pending.output;
    // The id belongs to the reminder and is not its place in the list: four are pending, yet one
    // has id 5.
    EXPECT_TRUE(Has(pending.output, "id 5  reminder_channel1")) << pending.output;
}

TEST(SimEvents, WithACollectorTheRunsEventsAreDeliveredAndLeaveTheStore) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    korveld::test::TempDir dir;
    korveld::EventCollector collector({});
    std::string error;
    // The collector must be running before its address goes into the arguments, and it has to
    // serve while this thread waits for the program to end.
    ASSERT_TRUE(collector.Start(error)) << error;
    const std::string store = dir.File("player.db");
    const SimOutcome played =
        Sim(dir, "--store '" + store + "' --seconds 2 --report-every 0 --collector " + collector.Url());
    ASSERT_EQ(played.exitCode, 0) << played.output;
    // The event file is named after the store: player.db gives player-events.db, while prefs.db in
    // the other tests goes with plain events.db.
    EXPECT_TRUE(Has(played.output, "events: " + dir.File("player-events.db") + ", delivered ")) << played.output;
    bool progression = false;
    // Any position will do, as the order in which events arrive is not part of the test.
    for (const nlohmann::json& e : collector.Events()) progression = progression || e["name"] == "progression";
    EXPECT_TRUE(progression) << collector.Events().size() << " events at the collector";
    // No time filter is given this time, so a count of 0 means that nothing is left waiting in the
    // store.
    const SimOutcome listed = Sim(dir, "events --store '" + store + "'");
    EXPECT_TRUE(Has(listed.output, "not yet delivered: 0")) << listed.output;
}

}  // namespace

namespace {

TEST(SimEvents, TheStandInsSettingsAreCheckedBeforeAnythingIsPlayedAndApplied) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    korveld::test::TempDir dir;
    const std::string store = dir.File("prefs.db");
    std::ofstream(dir.File("bad.json")) << R"({ "firebase": { "dependencyStatus": "Maybe" } })";
    // The file is well-formed JSON with one unacceptable value, so the refusal has to come from
    // checking the value, and the message has to name both file and field.
    const SimOutcome bad = Sim(dir, "--store '" + store + "' --sdk '" + dir.File("bad.json") + "'");
    EXPECT_EQ(bad.exitCode, 2) << bad.output;
    EXPECT_TRUE(Has(bad.output, dir.File("bad.json") + ": firebase.dependencyStatus: must name a dependency status"))
        << bad.output;
    EXPECT_FALSE(std::filesystem::exists(dir.File("events.db"))) << "a refused run stored events";
    EXPECT_FALSE(std::filesystem::exists(store)) << "a refused run made the store";

    // Firebase that never becomes ready, and a refused notification permission.
    std::ofstream(dir.File("offline.json"))
        << R"({ "firebase": { "dependencyStatus": "UnavailableMissing", "dependencyCheckSeconds": 0.5 },
                "notifications": { "permission": "Deny" } })";
    // Two seconds outlast the 0.5 second dependency check, so its result is in before the run
    // ends.
    const SimOutcome played =
        Sim(dir, "--store '" + store + "' --sdk '" + dir.File("offline.json") + "' --seconds 2 --report-every 0");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_TRUE(Has(played.output, "Could not resolve all Firebase dependencies: UnavailableMissing")) << played.output;
    const SimOutcome firebase = Sim(dir, "events --store '" + store + "' --service Firebase");
    EXPECT_FALSE(Has(firebase.output, "Session_1_Minutes_0")) << firebase.output;
    // The same event listed for ByteBrew shows that the session was recorded, so its absence under
    // Firebase is not just the result of an empty store.
    EXPECT_TRUE(Has(Sim(dir, "events --store '" + store + "' --service ByteBrew").output, "Session_1_Minutes_0"));
}

}  // namespace
