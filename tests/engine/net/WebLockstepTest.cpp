// In lockstep a web answer reaches the game on the frame after its request,
// however slowly the server answers, so a scripted run repeats frame for frame;
// an aborted request neither calls back nor holds the frame.
#include "engine/net/WebRequest.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace korveld {
namespace {

void SlowRoutes(httplib::Server& server, test::LoopbackServer&) {
    server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        response.set_content("late", "text/plain");
    });
}

TEST(WebLockstep, ASlowAnswerLandsOnTheFrameAfterItsRequest) {
    test::LoopbackServer server{SlowRoutes};
    WebClient client;
    client.SetLockstep(true);
    testing::TestWorld world;
    world.StepFrames(2);
    std::optional<int64_t> deliveredAt;
    std::string body;
    client.Get(server.Url("/slow"), [&](WebResult result) {
        deliveredAt = world.clock().frameCount;
        body = result.body;
    });
    world.StepFrames(1);
    EXPECT_EQ(deliveredAt, std::optional<int64_t>(3));
    EXPECT_EQ(body, "late");
}

TEST(WebLockstep, AnAbortedRequestNeverCallsBackNorHoldsTheFrame) {
    test::LoopbackServer server{[](httplib::Server& s, test::LoopbackServer& self) {
        s.Get("/held", [&self](const httplib::Request&, httplib::Response& response) {
            self.Hold();
            response.set_content("never", "text/plain");
        });
    }};
    WebClient client;
    client.SetLockstep(true);
    testing::TestWorld world;
    bool called = false;
    WebRequest request = client.Get(server.Url("/held"), [&](WebResult) { called = true; });
    request.Abort();
    world.StepFrames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(request.Finished());
    server.Release();
}

}  // namespace
}  // namespace korveld
