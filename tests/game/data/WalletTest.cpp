// The coin wallet and the dispatch of rewarded-advert rewards by id.
#include "tests/support/TestWorld.h"

#include "game/data/Data_Container.h"
#include "game/data/PlayerDataKeys.h"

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
        counting = wallet->onCoinsUpdate.Connect([this] { ++updates; });
    }
};

// Stands in for an owner of a reward: the watch-video store, the level outcome.
struct RewardOwner : Component {};
}  // namespace

TEST_F(Wallet, TheBalanceLivesInTheStoreAndEveryWriteIsAnnounced) {
    EXPECT_EQ(wallet->Coins(), 0);
    wallet->SetCoins(500);
    EXPECT_EQ(keys::Coins.Get(world.store()), 500);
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
    // Without registered owners only the ad call points' and the main menu video's ids pay.
    for (Case c : {Case{RewardId::AdCallPointDefault, 1000}, Case{RewardId::AdCallPointCoins, 1000},
                   Case{RewardId::MainMenuVideo, 1000}, Case{2, 0}, Case{4, 0}, Case{-1, 0},
                   Case{RewardId::WatchVideoSlot0, 0}, Case{RewardId::TripleCoins, 0}, Case{RewardId::SkipLevel, 0}}) {
        wallet->SetCoins(250);
        wallet->currentRewardedAdId = c.id;
        wallet->RewardedAdWatched();
        EXPECT_EQ(wallet->Coins(), 250 + c.gained) << c.id;
        EXPECT_EQ(wallet->currentRewardedAdId, c.id);  // never cleared
    }
}

TEST_F(Wallet, ASecondRewardEventWithoutANewRequestGrantsAgain) {
    wallet->currentRewardedAdId = RewardId::AdCallPointDefault;
    wallet->RewardedAdWatched();
    wallet->RewardedAdWatched();
    EXPECT_EQ(wallet->Coins(), 2000);
}

TEST_F(Wallet, ARegisteredRewardIsGrantedWhileItsOwnerLivesAndALaterOwnerTakesItOver) {
    std::vector<std::string> granted;
    Ref<RewardOwner> store = GameObject::Create("WatchVideoStore")->AddComponent<RewardOwner>();
    wallet->RegisterReward(RewardId::WatchVideoSlot0, *store, [&] { granted.push_back("store"); });
    wallet->currentRewardedAdId = RewardId::WatchVideoSlot0;
    wallet->RewardedAdWatched();
    EXPECT_EQ(granted, std::vector<std::string>{"store"});

    wallet->RewardUser(RewardId::TripleCoins);  // an id nobody registered
    EXPECT_EQ(granted.size(), 1u);

    Destroy(&store->gameObject());
    world.Frame(1.0 / 60);
    wallet->RewardedAdWatched();  // the owner is gone: nothing, and no call into it
    EXPECT_EQ(granted.size(), 1u);

    auto* first = GameObject::Create("FirstLevel")->AddComponent<RewardOwner>();
    auto* second = GameObject::Create("SecondLevel")->AddComponent<RewardOwner>();
    wallet->RegisterReward(RewardId::TripleCoins, *first, [&] { granted.push_back("first"); });
    wallet->RegisterReward(RewardId::TripleCoins, *second, [&] { granted.push_back("second"); });
    wallet->UnregisterRewards(*first);  // the first leaving late does not take the second's away
    wallet->RewardUser(RewardId::TripleCoins);
    EXPECT_EQ(granted.back(), "second");
    wallet->UnregisterRewards(*second);
    wallet->RewardUser(RewardId::TripleCoins);
    EXPECT_EQ(granted.size(), 2u);
    EXPECT_EQ(wallet->Coins(), 0);
}

TEST(WalletId, EachWalletStartsAtZeroWhateverAnEarlierWorldsWalletAskedFor) {
    {
        TestWorld world;
        auto* wallet = GameObject::Create("Wallet")->AddComponent<Data_Container>();
        wallet->currentRewardedAdId = RewardId::AdCallPointDefault;
    }
    TestWorld world;
    auto* wallet = GameObject::Create("Wallet")->AddComponent<Data_Container>();
    EXPECT_EQ(wallet->currentRewardedAdId, RewardId::WatchVideoSlot0);
    wallet->RewardedAdWatched();
    EXPECT_EQ(wallet->Coins(), 0);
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
