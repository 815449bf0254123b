// The coin wallet: the balance lives in the store under "Coins", every write
// raises onCoinsUpdate, and a finished rewarded advert is granted here by the
// reward id its requester stored in currentRewardedAdId.
#pragma once

#include "engine/base/Event.h"
#include "game/util/Singleton.h"

namespace korveld {

class Data_Container : public Singleton<Data_Container> {
public:
    Event<> onCoinsUpdate;
    // The reward id of the rewarded advert asked for last; 0 at start, never cleared.
    static inline int currentRewardedAdId = 0;
    // The watch-video store; it registers itself here when it starts.
    Ref<Component> watchVideoStore;

    // The registered wallet, or a new one (with a warning) when no scene has one.
    static Data_Container& Get();

    int Coins() const;
    void SetCoins(int value);  // writes, then raises onCoinsUpdate
    static int Cash();
    static void SetCash(int value);
    static void CoinsAddition(int coins);

    void RewardedAdWatched();
    static void DailyRewardCallBack(int day, int reward);
    static void TimeRewardCallBack(int index);

    static void Describe(ComponentType<Data_Container>& t);
};

}  // namespace korveld
