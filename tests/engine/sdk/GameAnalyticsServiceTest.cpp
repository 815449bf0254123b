// The analytics stand-in keeps the most recent events in order and counts them
// all, so a long run stays in bounded memory.
#include "tests/support/TestWorld.h"

#include "engine/sdk/GameAnalyticsService.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(GameAnalyticsService, KeepsTheMostRecentEventsInOrderAndCountsEveryOne) {
    constexpr size_t kKept = GameAnalyticsService::kKeptEventCount;
    const size_t sentCounts[] = {0, 1, 3, kKept - 1, kKept, kKept + 1, kKept + 5, 3 * kKept + 7};
    for (size_t sent : sentCounts) {
        TestWorld world;
        GameAnalyticsService::NewDesignEvent("before:initialize");  // refused: not counted
        GameAnalyticsService::Initialize();
        for (size_t i = 0; i < sent; ++i) GameAnalyticsService::NewDesignEvent(std::to_string(i));
        const std::vector<GAEvent> events = GameAnalyticsService::SentEvents();
        EXPECT_EQ(GameAnalyticsService::SentEventCount(), sent);
        ASSERT_EQ(events.size(), std::min(sent, kKept)) << sent << " sent";
        // Oldest first, consecutive, ending with the last one sent.
        const size_t oldest = sent - events.size();
        for (size_t i = 0; i < events.size(); ++i)
            ASSERT_EQ(events[i].name, std::to_string(oldest + i)) << sent << " sent, entry " << i;
    }
}

TEST(GameAnalyticsService, AdAndResourceEventsAreKeptWithTheirFieldsAndAFailingServiceRaises) {
    TestWorld world;
    GameAnalyticsService::Initialize();
    GameAnalyticsService::NewAdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "admob", "coins");
    GameAnalyticsService::NewResourceEvent(GAResourceFlowType::Sink, "Coins", 500, "Truck", "Truck2");
    const std::vector<GAEvent> events = GameAnalyticsService::SentEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, GAEvent::Kind::Ad);
    EXPECT_EQ(events[0].fields.at("placement"), "coins");
    EXPECT_EQ(events[1].kind, GAEvent::Kind::Resource);
    EXPECT_FLOAT_EQ(events[1].value, 500);
    EXPECT_EQ(events[1].fields.at("flow"), "Sink");
    GameAnalyticsService::SetFailEvents(true);
    EXPECT_THROW(GameAnalyticsService::NewDesignEvent("x"), std::runtime_error);
    EXPECT_EQ(GameAnalyticsService::SentEventCount(), 2u);
}
