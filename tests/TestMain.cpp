// Test runner: GoogleTest with the system log kept off stderr unless
// KORVELD_TEST_VERBOSE is set (captures in tests still see every line).
// The network counts as up, here and in the programs tests start
// (KORVELD_NETWORK), so a machine without one plays levels as CI does;
// tests of the connectivity watch set it themselves.
#include "engine/base/Log.h"
#include "engine/platform/Reachability.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    korveld::Log::SetQuiet(std::getenv("KORVELD_TEST_VERBOSE") == nullptr);
    setenv("KORVELD_NETWORK", "on", 0);
    korveld::Reachability::SetOverride(korveld::NetworkReachability::ReachableViaLocalAreaNetwork);
    return RUN_ALL_TESTS();
}
