// The headless runner plays a scenario file and reports failed checks by its exit code.
#include "tests/support/BuiltProgram.h"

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
const std::string kSim = std::string(KORVELD_BIN_DIR) + "/korveld-sim";

struct SimRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string output;
};

SimRun RunSim(const std::string& args) {
    const std::string log = ::testing::TempDir() + "korveld-sim-" + std::to_string(::getpid()) + ".log";
    std::string command = kSim + " " + args + " > '" + log + "' 2>&1";
    int status = std::system(command.c_str());
    SimRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    run.output = "korveld-sim " + args + " printed:\n" + std::string(std::istreambuf_iterator<char>(in), {});
    in.close();
    std::remove(log.c_str());
    return run;
}
}  // namespace

TEST(SimRunner, PlaysACareerScenarioToItsChecks) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    const SimRun run =
        RunSim("--scenario " KORVELD_SOURCE_DIR "/tests/scenarios/CareerParkingStart.json --report-every 0");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(SimRunner, AFailedCheckOrABadFileGivesAnErrorExit) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    std::string file = ::testing::TempDir() + "korveld-bad-scenario.json";
    std::ofstream(file) << R"({ "mode": 0, "level": 0, "steps": [ { "wait": 0.5 },
        { "expect": { "text": "Canvas/GameplayPanel/TimerText", "equals": "9 : 99" } } ] })";
    const SimRun failed = RunSim("--scenario " + file + " --report-every 0");
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    const SimRun missing = RunSim("--scenario /nonexistent/scenario.json");
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
}
