// A short soak of the headless runner: 300 level reloads of both modes through
// the level's own buttons must leave the heap and the live objects flat.
//
// The soak's bounded records keep 64 entries each in the run, so they are full
// within the warm-up of 100, and a record still filling after it fails the
// run. The heap limit is a kilobyte a restart rather than the default: the
// heap at one level scatters by about 80 KB from restart to restart, so 200
// measured restarts fix the slope to about 130 KB per 1,000 (one standard
// error); the full soak's thousands of restarts judge the default.
#include "tests/support/BuiltProgram.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using korveld::testing::kSim;

// g++ says __SANITIZE_ADDRESS__, clang 14 only __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVELD_SOAK_UNDER_ASAN 1
#endif
#endif


TEST(Soak, ThreeHundredRestartsLeaveTheHeapAndTheObjectsFlat) {
#if defined(__SANITIZE_ADDRESS__) || defined(KORVELD_SOAK_UNDER_ASAN)
    // The sanitizer's allocator holds freed blocks back and keeps its own
    // books, so the figures would be its own; it finds leaks its own way.
    GTEST_SKIP() << "memory growth is measured by the normal build";
#endif
    KORVELD_REQUIRE_PROGRAM(kSim);
    const std::string log = ::testing::TempDir() + "korveld-soak-" + std::to_string(::getpid()) + ".log";
    const std::string command =
        kSim + " soak --restarts 300 --warmup 100 --sample-every 50 --max-growth-kb 1024 > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    const std::string output(std::istreambuf_iterator<char>(in), {});
    in.close();
    std::remove(log.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("soak: flat"), std::string::npos) << output;
    // Both modes were played.
    EXPECT_NE(output.find("Open World"), std::string::npos) << output;
    EXPECT_NE(output.find("Career"), std::string::npos) << output;
}
