// korveld-sim play: one level to its end, a line per event a player notices
// with the game clock, a summary, and the exit status by the result; bad
// input is one message and exit 2 with nothing played or stored.
#include "tests/support/BuiltProgram.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {
using korveld::testing::kSim;

struct PlayRun {
    int exitCode = -1;
    std::string output;
};

// The process id in the log's name keeps test processes running side by side apart; calls within
// one process follow each other and reuse the name. Unlike the events tests, the output holds
// nothing but what the program printed, which the line-by-line check of the autopilot run relies
// on.
PlayRun Sim(const std::string& args) {
    const std::string log = ::testing::TempDir() + "korveld-play-" + std::to_string(::getpid()) + ".log";
    const int status = std::system((kSim + " " + args + " > '" + log + "' 2>&1").c_str());
    PlayRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    run.output = std::string(std::istreambuf_iterator<char>(in), {});
    std::remove(log.c_str());
    return run;
}

// The lines that hold each of `wanted`, in that order; "" when one is missing or out of order.
std::string InOrder(const std::string& output, const std::vector<std::string>& wanted) {
    // An empty result means that every fragment was found. The search resumes at the start of the
    // last match, so two fragments may share a line. In "a b", a then b are found at 0 and 2; b
    // then a finds b at 2 and no a from there, so a is reported.
    size_t at = 0;
    for (const std::string& w : wanted) {
        at = output.find(w, at);
        if (at == std::string::npos) return "missing or out of order: " + w;
    }
    return "";
}
}  // namespace

TEST(SimPlay, TheAutopilotCompletesCareerLevel0AndSaysWhatThePlayerSaw) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    const PlayRun run = Sim("play --mode 1 --level 0 --autopilot --trace");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Comparing with an empty string makes a failure print the fragment that broke the order. The
    // coins equal the reward because the run starts with none.
    EXPECT_EQ(
        InOrder(run.output, {"intro done", "button shown: START ENGINE", "message \"PARK IN THE YELLOW BAY\"",
                             "autopilot: press StartEngineButton", "autopilot: target ParkingCareer", "level complete",
                             "panel shown: MissionCompletePanel", "coins counted: reward 120, coins 120",
                             "summary: Career level 0, Truck 0, complete, reward 120, coins 120"}),
        "")
        << run.output;
    // Every event line starts with the game clock and the level clock's text.
    std::istringstream lines(run.output);
    // Matches, for example, " 12.34 s  1 : 05  level complete". The level clock may be absent, but
    // then at least three spaces must follow the "s". The whole line has to match, so an empty
    // line fails.
    const std::regex stamped(R"(^ *\d+\.\d\d s  (\d+ : \d\d)? +\S.*)");
    int events = 0;
    for (std::string line; std::getline(lines, line);) {
        // The program's own messages and the summary carry no clock; rfind from position 0 tests
        // only the start of the line.
        if (line.rfind("korveld-sim:", 0) == 0 || line.rfind("summary:", 0) == 0) continue;
        EXPECT_TRUE(std::regex_match(line, stamped)) << line;
        ++events;
    }
    // Without a minimum, output with no event lines would pass the loop unchecked.
    EXPECT_GT(events, 6);
}

TEST(SimPlay, WithoutTheAutopilotNobodyDrivesAndTheRunEndsUnfinished) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    const PlayRun run = Sim("play --mode 1 --level 0 --max-time 20");
    // Status 1 marks a level played but not completed, apart from 0 for a completed one and 2 for
    // bad input.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("given up after 20 s of game time"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("summary: Career level 0, Truck 0, unfinished, reward 0, coins 0"), std::string::npos)
        << run.output;
}

TEST(SimPlay, BadInputIsOneMessageAndExit2) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    const std::string corrupt = ::testing::TempDir() + "korveld-play-corrupt-" + std::to_string(::getpid()) + ".db";
    std::ofstream(corrupt) << "not a store";
    // Each row pairs arguments with a part of the message they must cause. The quoted empty path
    // reaches the program as an empty argument instead of vanishing in the shell. The rows for
    // level 99 and truck 9 depend on the content, which has 4 trucks.
    const struct {
        std::string args, says;
    } cases[] = {
        {"play --mode 1 --level 99 --autopilot", "--level 99 is out of range"},
        {"play --truck 1 --vehicle 2", "--truck and --vehicle name the same choice"},
        {"play --store '' --autopilot", "--store needs a file path"},
        {"play --step 0", "--step"},
        {"play --seconds 5", "--seconds does not apply to play"},
        {"play --store '" + corrupt + "' --autopilot", "is corrupt or not a database"},
        {"levels check --truck 9", "--truck 9: the content has 4 trucks"},
    };
    for (const auto& c : cases) {
        const PlayRun run = Sim(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
        // The summary closes a played run, so its absence shows that the input was refused first.
        EXPECT_EQ(run.output.find("summary:"), std::string::npos) << c.args << " played anyway";
    }
    std::ifstream in(corrupt);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a store") << "the refused file is untouched";
    std::remove(corrupt.c_str());
}

TEST(SimPlay, ALevelThatNeverStartsIsBadContentNotAFailedLevel) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    korveld::testing::ScratchAssets scratch;
    // The whole content is copied so that the level broken below is the only difference. Without
    // overwrite_existing the copy would throw on a file already in the scratch folder.
    std::filesystem::copy(std::string(KORVELD_SOURCE_DIR) + "/assets", scratch.root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // File names count from 1 and --level from 0, so this is the level played below. The JSON
    // stops after a comma and cannot be parsed.
    std::ofstream(scratch.root() + "/resources/Levels_Career/CareerLevel1.json") << R"({ "name": "CareerLevel1", )";
    const PlayRun run = Sim("play --assets '" + scratch.root() + "' --mode 1 --level 0 --autopilot");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("the level did not start"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("summary:"), std::string::npos) << run.output;
}
