// A scenario file the headless runner cannot use ends it with exit code 2 and a
// message naming the file, never with a crash.
#include "tests/support/BuiltProgram.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using korveld::testing::kSim;


TEST(SimScenarioFile, AScenarioNestedPastTheBoundIsRefusedByName) {
    KORVELD_REQUIRE_PROGRAM(kSim);
    korveld::testing::ScratchAssets scratch;
    // A million nested lists would exhaust the stack of a parser that recurses without a bound, so
    // the depth has to be refused while the file is being read.
    const auto file = korveld::testing::ScratchAssets::WriteAt(
        scratch.outside() / "deep-scenario.json",
        R"({ "mode": 0, "level": 0, "steps": [ )" + korveld::testing::NestedList(1'000'000) + " ] }");
    const auto log = scratch.outside() / "sim.log";
    const std::string command =
        kSim + " --scenario '" + file.string() + "' --report-every 0 > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    const std::string output(std::istreambuf_iterator<char>(in), {});
    // WEXITSTATUS means something only after a normal exit, so this check stops the test first.
    // The output is cut to 2000 characters to keep a failure message readable if the program
    // echoes its input.
    ASSERT_TRUE(WIFEXITED(status)) << "korveld-sim did not exit normally:\n" << output.substr(0, 2000);
    EXPECT_EQ(WEXITSTATUS(status), 2) << output.substr(0, 2000);
    EXPECT_NE(output.find(file.string() + ": lists and objects nested more than 64"), std::string::npos)
        << output.substr(0, 2000);
}
