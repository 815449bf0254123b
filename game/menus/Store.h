// The coin store: shows the balance whenever it becomes visible and offers a
// 1000-coin pack for a rewarded video. The pack is registered with the wallet
// under its own reward id, so the coins are paid when the advert reports its
// reward, and only for the pack asked for last.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

namespace korveld {

class Store : public Component {
public:
    static constexpr int kCoinPackRewardId = 3001;
    static constexpr int kCoinPack1Coins = 1000;

    Ref<Text> coinsText;
    Ref<GameObject> storePanel;
    int currentReward = 0;  // the coin pack asked for last

    // The last created store.
    static Store* instance();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void RewardCoinPack1();
    void RewardUser();
    void OpenStore();
    void CloseStore();

    static void Describe(ComponentType<Store>& t);
};

}  // namespace korveld
