// The headless runner plays a scenario file and reports failed checks by its exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
const std::string kSim = std::string(KORVELD_BIN_DIR) + "/korveld-sim";

int RunSim(const std::string& args) {
    std::string command = kSim + " " + args + " > /dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(SimRunner, PlaysACareerScenarioToItsChecks) {
    if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "build korveld-sim first";
    EXPECT_EQ(RunSim("--scenario " KORVELD_SOURCE_DIR "/tests/scenarios/CareerParkingStart.json --report-every 0"), 0);
}

TEST(SimRunner, AFailedCheckOrABadFileGivesAnErrorExit) {
    if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "build korveld-sim first";
    std::string file = ::testing::TempDir() + "korveld-bad-scenario.json";
    std::ofstream(file) << R"({ "mode": 0, "level": 0, "steps": [ { "wait": 0.5 },
        { "expect": { "text": "Canvas/GameplayPanel/TimerText", "equals": "9 : 99" } } ] })";
    EXPECT_EQ(RunSim("--scenario " + file + " --report-every 0"), 1);
    EXPECT_EQ(RunSim("--scenario /nonexistent/scenario.json"), 2);
}
