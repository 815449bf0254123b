/*
 * Keeps the player's coins and cash in the world's store and pays out rewards. The component holds
 * no balance itself, so reads and writes go straight to the store. A watched ad takes its id
 * through RewardedAdWatched to RewardUser, which either adds a fixed number of coins or runs the
 * handler registered for that id. Coins added here pass through SetCoins, which tells the
 * listeners.
 */
#include "game/data/Data_Container.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "game/data/PlayerDataKeys.h"
#include "game/util/DebugExtensions.h"

namespace korveld {

KORVELD_COMPONENT(Data_Container);

void Data_Container::Describe(ComponentType<Data_Container>& t) {
    t.Field("onCoinsUpdate", &Data_Container::onCoinsUpdate)
        .Operation("RewardedAdWatched", &Data_Container::RewardedAdWatched)
        .Operation("SetCoins", &Data_Container::SetCoins);
}

// Makes a wallet on demand, so callers need no null check; a new one reports the same balance,
// because that lives in the store.
Data_Container& Data_Container::Get() {
    if (Data_Container* wallet = Instance()) return *wallet;
    Log::Warning("no Data_Container in the loaded scenes: a wallet is created for this run");
    GameObject* holder = GameObject::Create("Data_Container");
    return *holder->AddComponent<Data_Container>();
}

int Data_Container::Coins() const { return keys::Coins.Get(World::Current().store()); }

void Data_Container::SetCoins(int value) {
    // Stored before the event, so a listener that reads Coins sees the new value.
    keys::Coins.Set(World::Current().store(), value);
    onCoinsUpdate.Invoke();
}

int Data_Container::Cash() { return keys::Cash.Get(World::Current().store()); }
void Data_Container::SetCash(int value) { keys::Cash.Set(World::Current().store(), value); }

void Data_Container::CoinsAddition(int coins) {
    Data_Container& wallet = Get();
    // Plain 32-bit arithmetic, wrapping as the stored integer does.
    wallet.SetCoins(static_cast<int32_t>(static_cast<uint32_t>(wallet.Coins()) + static_cast<uint32_t>(coins)));
}

// One handler per id: registering an id again replaces the earlier handler, whoever owned it.
void Data_Container::RegisterReward(int id, Component& owner, std::function<void()> handler) {
    rewards_[id] = RewardHandler{&owner, std::move(handler)};
}

void Data_Container::UnregisterRewards(const Component& owner) {
    std::erase_if(rewards_, [&owner](const auto& entry) { return entry.second.owner.Get() == &owner; });
}

void Data_Container::RewardedAdWatched() { RewardUser(currentRewardedAdId); }

void Data_Container::RewardUser(int id) {
    // The fixed ids are settled before the table is searched, so a handler registered under one of
    // them is not run from here.
    if (id == RewardId::AdCallPointCoins || id == RewardId::AdCallPointDefault) {
        CoinsAddition(RewardId::kAdCallPointCoins);
        return;
    }
    if (id == RewardId::MainMenuVideo) {
        CoinsAddition(RewardId::kMainMenuVideoCoins);
        return;
    }
    auto found = rewards_.find(id);
    if (found == rewards_.end()) return;  // ids nobody registered grant nothing
    if (!found->second.owner) {
        rewards_.erase(found);  // its owner is gone: nothing to grant
        return;
    }
    // A copy: the handler may replace or drop its own registration.
    std::function<void()> grant = found->second.grant;
    if (grant) grant();
}

void Data_Container::DailyRewardCallBack(int day, int reward) {
    DebugExtensions::LogError("Dialy reward call back day : " + std::to_string(day));
    // Days count from 0 to 6; a day outside that range is logged but adds no coins.
    if (day < 0 || day > 6) return;
    CoinsAddition(reward);
}

void Data_Container::TimeRewardCallBack(int index) {
    DebugExtensions::LogError("Claimed Time Reward With Index : " + std::to_string(index));
}

}  // namespace korveld
