// Coins for videos and for coming back: the watch-video slots' payouts and
// resets, the no-connection panel, the coin pack, the daily reward under a
// device clock set back and forward, and the timed reward.
#include "tests/game/menus/MenuWorld.h"

#include "engine/platform/Reachability.h"
#include "engine/ui/Button.h"
#include "game/data/Data_Container.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/RewardClock.h"
#include "game/menus/Store.h"
#include "game/menus/TimedRewards.h"
#include "game/menus/WatchVideoStore.h"

using namespace korveld;
using korveld::testing::MenuWorld;

namespace {

struct Online {
    Online() { Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork); }
    ~Online() { Reachability::ClearOverride(); }
};

struct VideoStore : ::testing::Test {
    Online online;
    MenuWorld world{false};
    WatchVideoStore* store = nullptr;
    Data_Container* wallet = nullptr;
    static constexpr const char* kWp = "Canvas/WatchVideoStorePanel";
    void SetUp() override {
        world.Returning();
        world.Open();
        ASSERT_TRUE(world.Tap("Canvas/MainPanel/FreeCoinsButton"));
        store = WatchVideoStore::Instance();
        wallet = &Data_Container::Get();
        ASSERT_TRUE(store && MenuWorld::Shown(kWp));
    }
    // What the ad network does when the advert asked for last reports its reward.
    void VideoWatched() { wallet->RewardedAdWatched(); }
    static std::string W(const std::string& child) { return std::string(kWp) + "/" + child; }
};

TEST_F(VideoStore, ASlotCountsItsVideosPaysOnTheLastAndStartsAgain) {
    EXPECT_EQ(MenuWorld::Text(W("Slot0/Watched")), "0");
    EXPECT_EQ(MenuWorld::Text(W("Slot0/Total")), "3");
    EXPECT_EQ(MenuWorld::Text(W("Slot0/Reward")), "500 Coins");
    for (int video = 1; video <= 3; ++video) {
        ASSERT_TRUE(world.Tap(W("Slot0/WatchButton")));
        EXPECT_EQ(wallet->currentRewardedAdId, 0);
        VideoWatched();
    }
    EXPECT_EQ(wallet->Coins(), 500);
    EXPECT_EQ(MenuWorld::Text(W("Slot0/Watched")), "0");
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 0);

    // The second slot is counted through its own reward id, apart from the first.
    ASSERT_TRUE(world.Tap(W("Slot1/WatchButton")));
    EXPECT_EQ(wallet->currentRewardedAdId, WatchVideoStore::SlotRewardId(1));
    VideoWatched();
    EXPECT_EQ(MenuWorld::Text(W("Slot1/Watched")), "1");
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 0);
}

TEST_F(VideoStore, ACountAboveALoweredRequirementPaysOnTheNextVideo) {
    WatchVideoStore::SetWatchedVideo(0, 7);
    store->WatchVideoSuccess(0);
    EXPECT_EQ(wallet->Coins(), 500);
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 0);
    store->numberOfvideo[0] = 1;  // a slot of one video pays every time
    store->WatchVideoSuccess(0);
    store->WatchVideoSuccess(0);
    EXPECT_EQ(wallet->Coins(), 1500);
    EXPECT_EQ(MenuWorld::Text(W("Slot0/Watched")), "0");
}

TEST_F(VideoStore, WithoutAConnectionTheSlotShowsTheErrorPanelAndAsksForNothing) {
    Reachability::SetOverride(NetworkReachability::NotReachable);
    wallet->currentRewardedAdId = 9999;
    ASSERT_TRUE(world.Tap(W("Slot0/WatchButton")));
    EXPECT_TRUE(MenuWorld::Shown(W("ErroPanel")));
    EXPECT_EQ(wallet->currentRewardedAdId, 9999);
    ASSERT_TRUE(world.Tap(W("ErroPanel/Box/OkButton")));
    EXPECT_FALSE(MenuWorld::Shown(W("ErroPanel")));
}

TEST_F(VideoStore, ARewardArrivingWhileTheStoreIsInactiveOrGoneIsDropped) {
    ASSERT_TRUE(world.Tap(W("Slot0/WatchButton")));
    ASSERT_TRUE(world.Tap(W("BackButton")));
    VideoWatched();  // the panel closed meanwhile: the store itself still counts it
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 1);
    store->gameObject().SetActive(false);
    VideoWatched();
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 1);
    Destroy(&store->gameObject());
    world.StepFrames(1);
    VideoWatched();
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 1);
}

TEST(CoinStore, ShowsTheBalanceAndPaysItsPackOnlyForThePackAskedFor) {
    MenuWorld world(false);
    world.Returning();
    world.Open();
    Data_Container& wallet = Data_Container::Get();
    wallet.SetCoins(40);
    ASSERT_TRUE(world.Tap("Canvas/MainPanel/StoreButton"));
    EXPECT_EQ(MenuWorld::Text("Canvas/StorePanel/Balance/Value"), "40");
    ASSERT_TRUE(world.Tap("Canvas/StorePanel/Pack1/WatchButton"));
    EXPECT_EQ(wallet.currentRewardedAdId, Store::kCoinPackRewardId);
    wallet.RewardedAdWatched();
    EXPECT_EQ(wallet.Coins(), 1040);
    wallet.currentRewardedAdId = RewardId::MainMenuVideo;  // another button asked for an advert since
    wallet.RewardedAdWatched();
    EXPECT_EQ(wallet.Coins(), 2040);  // the menu video's coins, not the pack's a second time
}

// The daily reward's panel with the device clock under the test's hand.
struct Daily : ::testing::Test {
    MenuWorld world{false};
    DailyRewards* daily = nullptr;
    static constexpr int64_t kDay = 86400;
    static constexpr int64_t kMonday = 20000 * kDay + 9 * 3600;  // 09:00 of a day
    void SetUp() override {
        world.Returning();
        world.Open();
        RewardClock::Set(kMonday);
        ASSERT_TRUE(world.Tap("Canvas/MainPanel/DailyRewardButton"));
        daily = GameObject::Find("Canvas/DailyRewardPanel")->GetComponent<DailyRewards>();
    }
    int Coins() { return Data_Container::Get().Coins(); }
};

TEST_F(Daily, OneClaimADayWhateverTheClockSaysAndThePanelSaysWhenTheNextOpens) {
    EXPECT_EQ(MenuWorld::Text("Canvas/DailyRewardPanel/StatusText"), "CLAIM DAY 1: 100 COINS");
    ASSERT_TRUE(world.Tap("Canvas/DailyRewardPanel/ClaimButton"));
    EXPECT_EQ(Coins(), 100);
    EXPECT_FALSE(GameObject::Find("Canvas/DailyRewardPanel/ClaimButton")->GetComponent<Button>()->interactable);
    EXPECT_EQ(MenuWorld::Text("Canvas/DailyRewardPanel/StatusText"), "NEXT REWARD IN 15 H 0 MIN");
    EXPECT_FALSE(daily->Claim());  // the same day again

    RewardClock::Set(kMonday - 3 * kDay);  // the device clock set back
    EXPECT_FALSE(daily->Claim());
    daily->Refresh();
    EXPECT_EQ(MenuWorld::Text("Canvas/DailyRewardPanel/StatusText"), "NEXT REWARD IN 87 H 0 MIN");

    RewardClock::Set(kMonday + 10 * kDay);  // and far forward: one claim, the next day of the cycle
    EXPECT_TRUE(daily->Claim());
    EXPECT_FALSE(daily->Claim());
    EXPECT_EQ(Coins(), 250);
    RewardClock::Set(kMonday + 2 * kDay);  // back again to a day between: nothing
    EXPECT_FALSE(daily->Claim());
    EXPECT_EQ(Coins(), 250);
}

TEST_F(Daily, TheSevenDaysPayTheirAmountsInTurnAndTheCycleStartsAgain) {
    int expected = 0;
    for (int day = 0; day < 8; ++day) {
        RewardClock::Set(kMonday + day * kDay);
        ASSERT_TRUE(daily->Claim()) << "day " << day;
        expected += daily->rewards[static_cast<size_t>(day % 7)];
    }
    EXPECT_EQ(Coins(), expected);
    EXPECT_TRUE(MenuWorld::Shown("Canvas/DailyRewardPanel/Day1/Claimed"));
    EXPECT_FALSE(MenuWorld::Shown("Canvas/DailyRewardPanel/Day2/Claimed"));
}

TEST_F(Daily, TheTimedRewardOpensAnIntervalAfterItsClaim) {
    TimedRewards* timed = GameObject::Find("Canvas/DailyRewardPanel")->GetComponent<TimedRewards>();
    EXPECT_EQ(MenuWorld::Text("Canvas/DailyRewardPanel/HourlyStatus"), "READY");
    ASSERT_TRUE(world.Tap("Canvas/DailyRewardPanel/HourlyButton"));
    EXPECT_FALSE(timed->IsClaimAvailable(0));
    EXPECT_FALSE(world.Tap("Canvas/DailyRewardPanel/HourlyButton"));  // not interactable until it opens
    EXPECT_EQ(MenuWorld::Text("Canvas/DailyRewardPanel/HourlyStatus"), "60 MIN");
    RewardClock::Set(kMonday - 5 * kDay);  // set back: still closed
    EXPECT_FALSE(timed->IsClaimAvailable(0));
    RewardClock::Set(kMonday + 3600);
    EXPECT_TRUE(timed->IsClaimAvailable(0));
}

}  // namespace
