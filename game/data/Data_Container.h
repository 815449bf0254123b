// The coin wallet: the balance lives in the store under keys::Coins, every
// write raises onCoinsUpdate, and a finished rewarded advert is granted here
// by the reward id its requester stored in currentRewardedAdId. The wallet
// pays the ad call points' and the main menu video's coins itself; every other reward is granted by a
// handler that its owner registered (the level outcome for triple coins and
// skip level, the watch-video store for its slot 0), so the wallet knows
// nothing of its owners.
#pragma once

#include "engine/base/Event.h"
#include "game/util/Singleton.h"

#include <functional>
#include <map>

namespace korveld {

// The reward ids a requester stores before it asks for a rewarded advert.
// Ids not named here (and 2 to 4, the watch-video store's other slots) grant nothing.
struct RewardId {
    static constexpr int WatchVideoSlot0 = 0;        // the watch-video store's first slot; also the id at start
    static constexpr int MainMenuVideo = 1;          // the main menu's video-for-coins button: kMainMenuVideoCoins
    static constexpr int TripleCoins = 5;            // the level-complete panel: twice the level's reward more
    static constexpr int SkipLevel = 6;              // the skip-level button: the next level without coins
    static constexpr int AdCallPointCoins = 999;     // an ad call point: kAdCallPointCoins
    static constexpr int AdCallPointDefault = 9999;  // the ad call points' default id: kAdCallPointCoins
    static constexpr int kAdCallPointCoins = 1000;
    // The menu's button promises coins for a video; it pays what the coin
    // store's video pack and the ad call points pay.
    static constexpr int kMainMenuVideoCoins = 1000;
};

class Data_Container : public Singleton<Data_Container> {
public:
    Event<> onCoinsUpdate;
    // The reward id of the rewarded advert asked for last; 0 at start, never
    // cleared, so a second reward event without a new request grants again.
    int currentRewardedAdId = RewardId::WatchVideoSlot0;

    // The registered wallet, or a new one (with a warning) when no scene has one.
    static Data_Container& Get();

    int Coins() const;
    void SetCoins(int value);  // writes, then raises onCoinsUpdate
    static int Cash();
    static void SetCash(int value);
    static void CoinsAddition(int coins);

    // Reward `id` calls `handler` while `owner` lives; a later registration of
    // the same id replaces it. Once the owner is destroyed the id grants nothing.
    void RegisterReward(int id, Component& owner, std::function<void()> handler);
    // Drops every reward that `owner` registered.
    void UnregisterRewards(const Component& owner);

    // Grants the reward of currentRewardedAdId (the ad networks call this).
    void RewardedAdWatched();
    // Grants the reward of one id.
    void RewardUser(int id);
    static void DailyRewardCallBack(int day, int reward);
    static void TimeRewardCallBack(int index);

    static void Describe(ComponentType<Data_Container>& t);

private:
    struct RewardHandler {
        Ref<Component> owner;
        std::function<void()> grant;
    };
    std::map<int, RewardHandler> rewards_;
};

}  // namespace korveld
