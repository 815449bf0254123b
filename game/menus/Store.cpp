/*
 * Asks for a rewarded advert and pays coins when the wallet calls back. RewardCoinPack1 notes the
 * pack and the reward id and shows the advert; the callback registered in Awake then leads to
 * RewardUser, which pays according to the noted pack.
 */
#include "game/menus/Store.h"

#include "game/ads/RewardedAds.h"
#include "game/data/Data_Container.h"
#include "game/data/PlayerDataKeys.h"

namespace korveld {

KORVELD_COMPONENT(Store);

void Store::Describe(ComponentType<Store>& t) {
    t.Field("coinsText", &Store::coinsText)
        .Field("storePanel", &Store::storePanel)
        .Operation("RewardCoinPack1", &Store::RewardCoinPack1)
        .Operation("RewardUser", &Store::RewardUser)
        .Operation("OpenStore", &Store::OpenStore)
        .Operation("CloseStore", &Store::CloseStore);
}

namespace {
struct LastStore : Service {
    Ref<Store> store;
};
}  // namespace

Store* Store::instance() { return WorldService<LastStore>().store.Get(); }

void Store::Awake() {
    WorldService<LastStore>().store = this;
    // The callback captures this store, so the registration must not outlive it; OnDestroy removes
    // it.
    Data_Container::Get().RegisterReward(kCoinPackRewardId, *this, [this] { RewardUser(); });
}

void Store::OnEnable() {
    if (coinsText) coinsText->text = std::to_string(keys::Coins.Get(World::Current().store()));
}

void Store::OnDestroy() {
    // The wallet may already be gone during teardown, hence the null check.
    if (Data_Container* wallet = Data_Container::Instance()) wallet->UnregisterRewards(*this);
}

void Store::RewardCoinPack1() {
    // Both the pack and the reward id are set before the advert is shown, so they are in place
    // whenever the reward arrives.
    currentReward = 1;
    Data_Container::Get().currentRewardedAdId = kCoinPackRewardId;
    RewardedAds::Show(true);
}

void Store::RewardUser() {
    // While no pack has been asked for, currentReward is 0 and this pays nothing.
    if (currentReward == 1) Data_Container::CoinsAddition(kCoinPack1Coins);
}

void Store::OpenStore() {
    if (storePanel) storePanel->SetActive(true);
}

void Store::CloseStore() {
    if (storePanel) storePanel->SetActive(false);
}

}  // namespace korveld
