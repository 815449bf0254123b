// The analytics stand-in keeps the most recent events in order and counts them
// all, so a long run stays in bounded memory.
#include "tests/support/TestWorld.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/RecordBound.h"
#include "engine/sdk/ByteBrewService.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "engine/sdk/GameAnalyticsService.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(GameAnalyticsService, KeepsTheMostRecentEventsInOrderAndCountsEveryOne) {
    constexpr size_t kKept = GameAnalyticsService::kKeptEventCount;
    // The counts sit on both sides of the bound: nothing sent, a few, one below, exactly at it,
    // one above, and more than three times round.
    const size_t sentCounts[] = {0, 1, 3, kKept - 1, kKept, kKept + 1, kKept + 5, 3 * kKept + 7};
    for (size_t sent : sentCounts) {
        // The service is called through static functions, so each count gets a world of its own
        // and is expected to start again from zero.
        TestWorld world;
        GameAnalyticsService::NewDesignEvent("before:initialize");  // refused: not counted
        GameAnalyticsService::Initialize();
        for (size_t i = 0; i < sent; ++i) GameAnalyticsService::NewDesignEvent(std::to_string(i));
        const std::vector<GAEvent> events = GameAnalyticsService::SentEvents();
        EXPECT_EQ(GameAnalyticsService::SentEventCount(), sent);
        // This has to be an ASSERT: with more events than were sent, the unsigned subtraction
        // below would wrap to a huge number.
        ASSERT_EQ(events.size(), std::min(sent, kKept)) << sent << " sent";
        // Oldest first, consecutive, ending with the last one sent.
        const size_t oldest = sent - events.size();
        // With kKept + 5 sent, the oldest is 5: events "0" to "4" were dropped and entry 0 must be
        // "5".
        for (size_t i = 0; i < events.size(); ++i)
            ASSERT_EQ(events[i].name, std::to_string(oldest + i)) << sent << " sent, entry " << i;
    }
}

TEST(RecordBound, AWorldsBoundHoldsForEveryStandInRecordAndTheirCountsStayWhole) {
    TestWorld world;
    SetKeptRecords(4);
    GameAnalyticsService::Initialize();
    ByteBrewService::InitializeByteBrew("game", "key");
    // Gives the three services one shape, so that the same checks run on each: write sends an
    // event named after a number, kept reads the names back oldest first, and written gives the
    // total that the bound must not cut.
    struct Record {
        const char* name;
        std::function<void(int)> write;
        std::function<std::vector<std::string>()> kept;
        std::function<uint64_t()> written;
    };
    const Record records[] = {
        {"GameAnalytics", [](int i) { GameAnalyticsService::NewDesignEvent(std::to_string(i)); },
         [] {
             // The event types differ between the services, so each one is reduced to its names
             // before the comparison.
             std::vector<std::string> out;
             for (const GAEvent& e : GameAnalyticsService::SentEvents()) out.push_back(e.name);
             return out;
         },
         [] { return GameAnalyticsService::SentEventCount(); }},
        {"Firebase", [](int i) { FirebaseAnalytics::LogEvent(std::to_string(i)); },
         [] {
             std::vector<std::string> out;
             for (const FirebaseEvent& e : FirebaseAnalytics::SentEvents()) out.push_back(e.name);
             return out;
         },
         [] { return FirebaseAnalytics::SentEventCount(); }},
        {"ByteBrew", [](int i) { ByteBrewService::NewCustomEvent(std::to_string(i)); },
         [] {
             std::vector<std::string> out;
             for (const ByteBrewEvent& e : ByteBrewService::SentEvents()) out.push_back(e.name);
             return out;
         },
         [] { return ByteBrewService::SentEventCount(); }},
    };
    for (const Record& r : records) {
        // The records must not share storage: the events written for an earlier service in this
        // loop would show up here.
        EXPECT_TRUE(r.kept().empty()) << r.name << ": read before anything was sent";
        for (int i = 0; i < 10; ++i) r.write(i);
        // Ten events, "0" to "9", under a bound of 4 leave the last four, while the total below
        // still counts all ten.
        EXPECT_EQ(r.kept(), (std::vector<std::string>{"6", "7", "8", "9"})) << r.name;
        EXPECT_EQ(r.written(), 10u) << r.name;
    }
    RecordingAudioBackend* audio = world.Service<AudioSystem>().recorder();
    ASSERT_TRUE(audio);
    // The volume is the same each time, so four entries also show that equal calls are recorded
    // one by one and not folded together.
    for (int i = 0; i < 10; ++i) audio->SetMasterVolume(0.5f);
    EXPECT_EQ(audio->entries.size(), 4u);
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
    // The amount stays positive for a Sink; the direction is kept in the "flow" field and not in
    // the sign.
    EXPECT_FLOAT_EQ(events[1].value, 500);
    EXPECT_EQ(events[1].fields.at("flow"), "Sink");
    // From here the service throws on a new event. The throw comes without the event being
    // counted, so the total stays at the two sent before.
    GameAnalyticsService::SetFailEvents(true);
    EXPECT_THROW(GameAnalyticsService::NewDesignEvent("x"), std::runtime_error);
    EXPECT_EQ(GameAnalyticsService::SentEventCount(), 2u);
}
