// Test runner: GoogleTest with the system log kept off stderr unless
// KORVELD_TEST_VERBOSE is set (captures in tests still see every line).
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    korveld::Log::SetQuiet(std::getenv("KORVELD_TEST_VERBOSE") == nullptr);
    return RUN_ALL_TESTS();
}
