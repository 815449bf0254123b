// The whole front end played headless by korveld-sim on one store: the first
// launch from the consent screen to level 0 and back to the menu, then a
// relaunch that must show none of the first start's screens again.
#include "tests/support/BuiltProgram.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int RunSim(const std::string& args, std::string& output) {
    const std::string command = std::string(KORVELD_BIN_DIR) + "/korveld-sim " + args + " 2>&1";
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FrontEnd, TheFirstLaunchReachesALevelAndComesBackAndTheRelaunchSkipsTheFirstStart) {
    KORVELD_REQUIRE_PROGRAM(std::string(KORVELD_BIN_DIR) + "/korveld-sim");
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("korveld-frontend-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(store);
    const std::string scenarios = std::string(KORVELD_SOURCE_DIR) + "/tests/scenarios/";
    std::string output;
    EXPECT_EQ(
        RunSim("--store " + store.string() + " --report-every 0 --scenario " + scenarios + "FrontEndFirstLaunch.json",
               output),
        0)
        << output;
    EXPECT_EQ(
        RunSim("--store " + store.string() + " --report-every 0 --scenario " + scenarios + "FrontEndRelaunch.json",
               output),
        0)
        << output;
    std::filesystem::remove(store);
    for (const char* extra : {"-wal", "-shm"}) std::filesystem::remove(store.string() + extra);
}

}  // namespace
