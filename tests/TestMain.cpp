// Test runner: GoogleTest with the system log kept off stderr unless
// KORVELD_TEST_VERBOSE is set (captures in tests still see every line).
// The network counts as up, here and in the programs tests start
// (KORVELD_NETWORK), so a machine without one plays levels as CI does;
// tests of the connectivity watch set it themselves.
// Nothing reaches the content's publisher address (KORVELD_PUBLISHER=off here
// and in the programs tests start), so a server a developer runs on that port
// never changes what a test sees; tests of the downloads start their own
// server and name its address.
#include "engine/base/Log.h"
#include "engine/net/PublisherAddress.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Reachability.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    korveld::Log::SetQuiet(std::getenv("KORVELD_TEST_VERBOSE") == nullptr);
    setenv("KORVELD_NETWORK", "on", 0);
    korveld::Reachability::SetOverride(korveld::NetworkReachability::ReachableViaLocalAreaNetwork);
    setenv("KORVELD_PUBLISHER", "off", 0);
    std::string error;
    if (!korveld::RoutePublisher(korveld::WebClient::Default(), KORVELD_SOURCE_DIR "/assets",
                                 std::getenv("KORVELD_PUBLISHER"), error)) {
        std::fprintf(stderr, "tests: %s\n", error.c_str());
        return 2;
    }
    return RUN_ALL_TESTS();
}
