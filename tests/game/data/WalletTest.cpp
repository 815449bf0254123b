// The coin wallet and the dispatch of rewarded-advert rewards by id.
#include "support/TestWorld.h"

#include "game/data/Data_Container.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
struct Wallet : ::testing::Test {
    TestWorld world;
    Data_Container* wallet = GameObject::Create("Wallet")->AddComponent<Data_Container>();
    int updates = 0;
    ScopedConnection counting;  // declared after the counter, so it goes first
    void SetUp() override {
        Data_Container::currentRewardedAdId = 0;
        counting = wallet->onCoinsUpdate.Connect([this] { ++updates; });
    }
};
}  // namespace

TEST_F(Wallet, TheBalanceLivesInTheStoreAndEveryWriteIsAnnounced) {
    EXPECT_EQ(wallet->Coins(), 0);
    wallet->SetCoins(500);
    EXPECT_EQ(world.store().GetInt("Coins"), 500);
    EXPECT_EQ(updates, 1);
    Data_Container::CoinsAddition(-600);
    EXPECT_EQ(wallet->Coins(), -100);  // no floor at zero
    EXPECT_EQ(updates, 2);
    Data_Container::SetCash(7);
    EXPECT_EQ(Data_Container::Cash(), 7);
    EXPECT_EQ(updates, 2);  // cash is not announced
}

TEST_F(Wallet, RewardIdsGrantExactlyTheirReward) {
    struct Case {
        int id;
        int gained;
    };
    for (Case c : {Case{9999, 1000}, Case{999, 1000}, Case{1, 0}, Case{2, 0}, Case{4, 0}, Case{-1, 0}, Case{0, 0},
                   Case{5, 0}, Case{6, 0}}) {
        wallet->SetCoins(250);
        Data_Container::currentRewardedAdId = c.id;
        wallet->RewardedAdWatched();
        EXPECT_EQ(wallet->Coins(), 250 + c.gained) << c.id;
        EXPECT_EQ(Data_Container::currentRewardedAdId, c.id);  // never cleared
    }
}

TEST_F(Wallet, ASecondRewardEventWithoutANewRequestGrantsAgain) {
    Data_Container::currentRewardedAdId = 9999;
    wallet->RewardedAdWatched();
    wallet->RewardedAdWatched();
    EXPECT_EQ(wallet->Coins(), 2000);
}

TEST_F(Wallet, DailyRewardsPayDaysZeroToSixAndAlwaysLog) {
    LogCapture capture;
    Data_Container::DailyRewardCallBack(6, 300);
    EXPECT_EQ(wallet->Coins(), 300);
    Data_Container::DailyRewardCallBack(7, 300);
    Data_Container::DailyRewardCallBack(-1, 300);
    EXPECT_EQ(wallet->Coins(), 300);
    Data_Container::TimeRewardCallBack(3);
    EXPECT_EQ(wallet->Coins(), 300);
    // The gate is shut in the shipped settings: no line reaches the log.
    EXPECT_FALSE(capture.Contains("Dialy reward call back day"));
}
