// Session milestones: the count rises once per launch, session and play-time
// marks are each sent once, game time stopped counts for nothing, and the
// total carries over launches.
#include "tests/game/analytics/AnalyticsFixture.h"
#include "tests/game/session/LevelTestSupport.h"

#include "game/analytics/SessionAnalyticsManager.h"
#include "game/data/PlayerDataKeys.h"
#include "game/services/TimeFreeze.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korveld;
using korveld::testing::AnalyticsWorld;

namespace {

SessionAnalyticsManager* StartSession(std::vector<int> sessionMarks, std::vector<int> playMarks) {
    auto* m = GameObject::Create("SessionAnalyticsManager")->AddComponent<SessionAnalyticsManager>();
    for (int minutes : sessionMarks) m->sessionTimeEvents.push_back({minutes});
    for (int minutes : playMarks) m->playTimeEvents.push_back({minutes});
    return m;
}

int Sent(const std::string& name) {
    const std::vector<ByteBrewEvent> events = ByteBrewService::SentEvents();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
}

}  // namespace

TEST(SessionAnalytics, EachMilestoneIsSentOnceAtItsSecondAndFrozenTimeCountsForNothing) {
    AnalyticsWorld world;
    StartSession({0, 1, 2}, {1, 3});
    world.StepFrames(1);
    EXPECT_EQ(keys::SessionCount.Get(world.store()), 1);
    world.Step(0.6);
    EXPECT_EQ(Sent("Session_1_Minutes_0"), 1);  // at the first check, half a second in
    world.Step(59.0);
    EXPECT_EQ(Sent("Session_1_Minutes_1"), 0);
    world.Step(1.0);
    EXPECT_EQ(Sent("Session_1_Minutes_1"), 1);
    EXPECT_EQ(Sent("PlayTime_Minutes_1"), 1);
    world.Step(10.0);
    EXPECT_EQ(Sent("Session_1_Minutes_1"), 1) << "sent again later in its second";
    EXPECT_EQ(Sent("Session_1_Minutes_0"), 1);

    {
        FreezeHold paused = TimeFreeze::Current().Hold("pause");
        world.Step(120.0);
    }
    EXPECT_EQ(Sent("Session_1_Minutes_2"), 0) << "time frozen behind pause was counted";
    EXPECT_EQ(keys::TotalPlayTimeMinutes.Get(world.store()), 70);
    world.Step(50.5);
    EXPECT_EQ(Sent("Session_1_Minutes_2"), 1);
    // Firebase, GameAnalytics and ByteBrew each got it through the revenue reporter.
    EXPECT_EQ(AnalyticsWorld::Firebase("Session_1_Minutes_2").size(), 1u);
}

TEST(SessionAnalytics, PlayTimeCarriesOverLaunchesAndAMarkPassedBeforeIsNotSentAgain) {
    {
        AnalyticsWorld first;
        first.store().SetInt("totalPlayTimeMinutes", 0);
        StartSession({}, {1});
        first.Step(45.6);
        EXPECT_EQ(keys::TotalPlayTimeMinutes.Get(first.store()), 45);
        EXPECT_EQ(Sent("PlayTime_Minutes_1"), 0);
        // The store goes to the next launch as the player's file would.
        auto stored = first.store().List();
        AnalyticsWorld second;
        for (const StoredValue& v : stored)
            if (v.kind == ValueKind::Int) second.store().SetInt(v.key, std::stoi(v.text));
        StartSession({1}, {1});
        second.StepFrames(1);
        EXPECT_EQ(keys::SessionCount.Get(second.store()), 2);
        second.Step(50.6);
        EXPECT_EQ(keys::TotalPlayTimeMinutes.Get(second.store()), 95);
        EXPECT_EQ(Sent("PlayTime_Minutes_1"), 1);
        EXPECT_EQ(Sent("Session_2_Minutes_1"), 0);  // 50 s into the second session
        second.Step(120.0);
        EXPECT_EQ(Sent("PlayTime_Minutes_1"), 1);
    }
}

TEST(SessionAnalytics, WithoutANetworkMilestonesAreDroppedNotQueued) {
    AnalyticsWorld world;
    StartSession({0}, {});
    Reachability::SetOverride(NetworkReachability::NotReachable);
    world.Step(1.0);
    Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    world.Step(5.0);
    EXPECT_EQ(Sent("Session_1_Minutes_0"), 0);
}

TEST(SessionAnalytics, ReloadingTheSceneIsNoNewSession) {
    korveld::testing::LevelWorld world;
    world.StartLevel(keys::kOpenWorldMode, 0);
    world.Step(1);
    world.StartLevel(keys::kOpenWorldMode, 1);  // a restart loads the scene and its managers again
    world.Step(1);
    EXPECT_EQ(keys::SessionCount.Get(world.store()), 1);
    EXPECT_EQ(FindObjectsOfType<SessionAnalyticsManager>().size(), 1u);
}
