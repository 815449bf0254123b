// Tests that run a built program (build/bin/korveld-prefs, korveld-sim,
// korveld): building the test target builds those programs too, so a missing
// one means a partial build by hand. A developer's run then skips the test; a
// CI run (CI set in the environment) fails it, so nothing goes untested there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace korveld::testing {

inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

// The headless runner and the window, as built beside the tests.
inline const std::string kSim = std::string(KORVELD_BIN_DIR) + "/korveld-sim";
inline const std::string kBinary = std::string(KORVELD_BIN_DIR) + "/korveld";

}  // namespace korveld::testing

// Use at the top of a test body or a fixture's SetUp: it returns from there.
#define KORVELD_REQUIRE_PROGRAM(path)                                                            \
    do {                                                                                         \
        const std::string korveldProgram_ = (path);                                              \
        if (!std::filesystem::exists(korveldProgram_)) {                                         \
            if (::korveld::testing::InCi()) FAIL() << korveldProgram_ << " is not built";        \
            GTEST_SKIP() << korveldProgram_ << " is not built: build its target or all targets"; \
        }                                                                                        \
    } while (0)
