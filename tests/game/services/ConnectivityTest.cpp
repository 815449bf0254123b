// The connectivity watch: polls every 250 frames (0.02 s physics step, interval
// 5), freezes the game behind the no-connection screen when the network goes,
// and when it returns hides the screen, lets the game run unless another
// screen holds it, and asks once for an interstitial.
#include "tests/support/TestWorld.h"

#include "engine/core/Time.h"
#include "engine/platform/Reachability.h"
#include "game/services/ContinuesInternetConnectivityController.h"
#include "game/services/TimeFreeze.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// Forces the network up or down and counts frames to pin down when the watch polls, freezes the
// game and sends its request. The constructor brings the network up before the watch exists, gives
// it a hidden screen and records requests as pairs of forceAdmob and asRewarded. It also uses up
// frame 1, so the first poll is 249 frames away and later ones 250 apart. The network override is
// static and outlives a world, which is why the destructor puts it back up.
struct ConnectivityWorld : TestWorld {
    ConnectivityWorld() {
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        screen = GameObject::Create("NoConnectionScreen");
        screen->SetActive(false);
        watch = GameObject::Create("Watch")->AddComponent<ContinuesInternetConnectivityController>();
        watch->internetConnectivityCanvas = screen;
        // The lambda captures this, so it serves this world only; each new world installs its own
        // before its watch runs a frame.
        ContinuesInternetConnectivityController::SetInterstitialRequest([this](bool forceAdmob, bool asRewarded) {
            requests.push_back({forceAdmob, asRewarded});
        });
        StepFrames(1);  // the watch's first frame: 1 of 250
    }
    ~ConnectivityWorld() { Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork); }
    static void Network(bool up) {
        // Up means carrier data here, while the constructor starts on a local network, so the
        // connection that returns is of a different kind from the one lost.
        Reachability::SetOverride(up ? NetworkReachability::ReachableViaCarrierDataNetwork
                                     : NetworkReachability::NotReachable);
    }
    GameObject* screen = nullptr;
    ContinuesInternetConnectivityController* watch = nullptr;
    std::vector<std::pair<bool, bool>> requests;
};

}  // namespace

TEST(Connectivity, TheScreenComesAtTheNextPollFreezesTheGameAndItsEndAsksForAnInterstitial) {
    ConnectivityWorld world;
    ConnectivityWorld::Network(false);
    world.StepFrames(248);  // frame 249: no poll yet
    EXPECT_FALSE(world.screen->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    world.StepFrames(1);  // frame 250
    EXPECT_TRUE(world.screen->activeSelf());
    EXPECT_TRUE(TimeFreeze::Current().frozen());
    EXPECT_EQ(TimeFreeze::Current().holders(), (std::vector<std::string>{"no connection"}));

    // Polls go on while frozen; without the network they change nothing.
    const double frozenAt = Time::time();
    // These 500 frames span the polls at frames 500 and 750. The holder list must stay at one
    // entry, so a repeated offline poll may not add a second hold.
    world.StepFrames(500);
    EXPECT_DOUBLE_EQ(Time::time(), frozenAt);
    EXPECT_EQ(TimeFreeze::Current().holders().size(), 1u);
    EXPECT_TRUE(world.requests.empty());

    ConnectivityWorld::Network(true);
    // Stops at frame 999, one short of the poll at 1000, to show that the screen waits for a poll
    // and not for the network itself.
    world.StepFrames(249);
    EXPECT_TRUE(world.screen->activeSelf());
    world.StepFrames(1);
    EXPECT_FALSE(world.screen->activeSelf());
    EXPECT_FALSE(TimeFreeze::Current().frozen());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(world.requests, (std::vector<std::pair<bool, bool>>{{true, false}}));
    // Four more poll intervals with the network up must add no request: only the change from
    // offline to online asks for one.
    world.StepFrames(1000);
    EXPECT_EQ(world.requests.size(), 1u);
}

TEST(Connectivity, TheConnectionsReturnNeverUnfreezesAGameThatPauseStillHolds) {
    ConnectivityWorld world;
    // Taken before the outage, so two holds overlap. Time may run again only when both are gone,
    // whichever ends first.
    FreezeHold pause = TimeFreeze::Current().Hold("pause");
    ConnectivityWorld::Network(false);
    world.StepFrames(249);
    EXPECT_TRUE(world.screen->activeSelf());
    ConnectivityWorld::Network(true);
    world.StepFrames(250);
    EXPECT_FALSE(world.screen->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "the paused game started running behind its pause panel";
    pause.Release();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST(Connectivity, AnOutageBetweenTwoPollsGoesUnnoticedAndAWatchSwitchedOffNeverPolls) {
    {
        ConnectivityWorld offlineOnPurpose;
        ContinuesInternetConnectivityController::SetWatching(false);
        ConnectivityWorld::Network(false);
        // Long enough to pass frames 250 and 500, where a watch left on would have shown the
        // screen.
        offlineOnPurpose.StepFrames(600);
        EXPECT_FALSE(offlineOnPurpose.screen->activeSelf());
        EXPECT_FALSE(TimeFreeze::Current().frozen());
    }
    ConnectivityWorld world;
    // The network is down from frame 102 to 201 only, between the start and the poll at 250. At
    // frames 250, 500 and 750 it is up again, so there is no outage to see and no return to
    // answer.
    world.StepFrames(100);
    ConnectivityWorld::Network(false);
    world.StepFrames(100);
    ConnectivityWorld::Network(true);
    world.StepFrames(600);
    EXPECT_FALSE(world.screen->activeSelf());
    EXPECT_FALSE(TimeFreeze::Current().frozen());
    EXPECT_TRUE(world.requests.empty());
}
