#include "game/data/Data_Container.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "game/session/GameManager.h"
#include "game/util/DebugExtensions.h"

namespace korveld {

KORVELD_COMPONENT(Data_Container);

void Data_Container::Describe(ComponentType<Data_Container>& t) {
    t.Field("onCoinsUpdate", &Data_Container::onCoinsUpdate)
        .Operation("RewardedAdWatched", &Data_Container::RewardedAdWatched)
        .Operation("SetCoins", &Data_Container::SetCoins);
}

Data_Container& Data_Container::Get() {
    if (Data_Container* wallet = Instance()) return *wallet;
    Log::Warning("no Data_Container in the loaded scenes: a wallet is created for this run");
    GameObject* holder = GameObject::Create("Data_Container");
    return *holder->AddComponent<Data_Container>();
}

int Data_Container::Coins() const { return World::Current().store().GetInt("Coins", 0); }

void Data_Container::SetCoins(int value) {
    World::Current().store().SetInt("Coins", value);
    onCoinsUpdate.Invoke();
}

int Data_Container::Cash() { return World::Current().store().GetInt("Cash", 0); }
void Data_Container::SetCash(int value) { World::Current().store().SetInt("Cash", value); }

void Data_Container::CoinsAddition(int coins) {
    Data_Container& wallet = Get();
    // Plain 32-bit arithmetic, wrapping as the stored integer does.
    wallet.SetCoins(static_cast<int32_t>(static_cast<uint32_t>(wallet.Coins()) + static_cast<uint32_t>(coins)));
}

void Data_Container::RewardedAdWatched() {
    switch (currentRewardedAdId) {
        case 0:
            if (watchVideoStore && watchVideoStore->isActiveAndEnabled()) {
                nlohmann::json slot = 0;
                Registry::Global().Call(watchVideoStore->gameObject(), "WatchVideoStore.WatchVideoSuccess", &slot);
            }
            break;
        case 5:
            if (GameManager* level = GameManager::Instance()) level->Reward3xCoins();
            break;
        case 6:
            if (GameManager* level = GameManager::Instance()) level->RewardSkipLevel();
            break;
        case 999:
        case 9999:
            CoinsAddition(1000);
            break;
        default:
            break;  // ids 1 to 4 and others grant nothing
    }
}

void Data_Container::DailyRewardCallBack(int day, int reward) {
    DebugExtensions::LogError("Dialy reward call back day : " + std::to_string(day));
    if (day < 0 || day > 6) return;
    CoinsAddition(reward);
}

void Data_Container::TimeRewardCallBack(int index) {
    DebugExtensions::LogError("Claimed Time Reward With Index : " + std::to_string(index));
}

}  // namespace korveld
