/*
 * Counts watched adverts per slot and pays coins when a slot's quota is reached. A button press
 * passes its slot to WatchVideoBtnClicked, which turns it into a reward id and asks for the
 * advert; the wallet later calls the function registered for that id in Start, and
 * WatchVideoSuccess advances the count. The small button component at the end opens this store
 * through its singleton instance.
 */
#include "game/menus/WatchVideoStore.h"

#include "engine/platform/Reachability.h"
#include "game/ads/RewardedAds.h"
#include "game/data/Data_Container.h"
#include "game/data/PlayerDataKeys.h"

namespace korveld {

KORVELD_COMPONENT(WatchVideoStore);
KORVELD_COMPONENT(WatchVideoStoreButtonClick);

void WatchVideoStore::Describe(ComponentType<WatchVideoStore>& t) {
    t.Field("numberOfvideo", &WatchVideoStore::numberOfvideo)
        .Field("watchVideoReward", &WatchVideoStore::watchVideoReward)
        .Field("watchedVideosCountText", &WatchVideoStore::watchedVideosCountText)
        .Field("TotalWatchVideoText", &WatchVideoStore::TotalWatchVideoText)
        .Field("rewardTextWatchVideo", &WatchVideoStore::rewardTextWatchVideo)
        .Field("storeInnerPanel", &WatchVideoStore::storeInnerPanel)
        .Field("erroPanel", &WatchVideoStore::erroPanel)
        .Operation("WatchVideoBtnClicked", &WatchVideoStore::WatchVideoBtnClicked)
        .Operation("ShowRewardedAd", &WatchVideoStore::ShowRewardedAd)
        .Operation("WatchVideoSuccess", &WatchVideoStore::WatchVideoSuccess)
        .Operation("OpenWatchVideoStore", &WatchVideoStore::OpenWatchVideoStore)
        .Operation("BackButtonClick", &WatchVideoStore::BackButtonClick);
}

namespace {
bool Connected() { return Reachability::Current() != NetworkReachability::NotReachable; }
// Ignores an index past the list and an unset label, so a slot may lack some of its texts.
void SetText(const std::vector<Ref<Text>>& texts, size_t i, const std::string& value) {
    if (i < texts.size() && texts[i]) texts[i]->text = value;
}
}  // namespace

int WatchVideoStore::GetWatchedVideo(int slot) { return keys::WatchVideoCount.Get(World::Current().store(), slot); }
void WatchVideoStore::SetWatchedVideo(int slot, int value) {
    keys::WatchVideoCount.Set(World::Current().store(), slot, value);
}

void WatchVideoStore::Start() {
    for (size_t i = 0; i < watchedVideosCountText.size(); ++i)
        SetText(watchedVideosCountText, i, std::to_string(GetWatchedVideo(static_cast<int>(i))));
    // Bounded by both lists, because numberOfvideo is read directly here; SetText guards only the
    // label side.
    for (size_t i = 0; i < TotalWatchVideoText.size() && i < numberOfvideo.size(); ++i)
        SetText(TotalWatchVideoText, i, std::to_string(numberOfvideo[i]));
    for (size_t i = 0; i < watchVideoReward.size(); ++i)
        SetText(rewardTextWatchVideo, i, std::to_string(watchVideoReward[i]) + " Coins");
    // The wallet grants a reward only while this store lives and is active
    // and enabled; a reward arriving otherwise is dropped.
    if (Data_Container* wallet = Data_Container::Instance())
        for (size_t i = 0; i < numberOfvideo.size(); ++i) {
            const int slot = static_cast<int>(i);
            // The slot is captured by value, so each callback keeps its own: slot 0 registers
            // under id 0 and slot 2 under 2002. The callbacks also hold this store, and OnDestroy
            // removes them.
            wallet->RegisterReward(SlotRewardId(slot), *this, [this, slot] {
                if (isActiveAndEnabled()) WatchVideoSuccess(slot);
            });
        }
}

void WatchVideoStore::OnDestroy() {
    if (Data_Container* wallet = Data_Container::Instance()) wallet->UnregisterRewards(*this);
    // This override replaces the singleton's own OnDestroy, so the base version has to be called
    // explicitly.
    Singleton<WatchVideoStore>::OnDestroy();
}

void WatchVideoStore::WatchVideoBtnClicked(int value) {
    if (Connected())
        ShowRewardedAd(SlotRewardId(value));
    else if (erroPanel)
        erroPanel->SetActive(true);
}

// Takes a reward id, not a slot. It repeats the connection test because it can also be invoked
// directly as an operation, and then returns without showing the error panel.
void WatchVideoStore::ShowRewardedAd(int rewardedAdId) {
    if (!Connected()) return;
    // The id has to be set before the advert is shown, since it tells the wallet which reward is
    // being earned.
    Data_Container::Get().currentRewardedAdId = rewardedAdId;
    RewardedAds::Show(true);
}

// With a quota of 3 and a reward of 500, the first two videos store 1 and 2; the third reaches 3,
// pays 500 coins and sets the count back to 0.
void WatchVideoStore::WatchVideoSuccess(int slot) {
    if (slot < 0) return;
    const int count = GetWatchedVideo(slot) + 1;
    SetWatchedVideo(slot, count);
    const size_t s = static_cast<size_t>(slot);
    // Using at least rather than exactly equal means a stored count already above the quota still
    // pays on the next video. A slot with no quota entry just keeps counting.
    if (s < numberOfvideo.size() && count >= numberOfvideo[s]) {
        if (s < watchVideoReward.size()) Data_Container::CoinsAddition(watchVideoReward[s]);
        SetWatchedVideo(slot, 0);
    }
    // Reads the count back from the store, so after a payout the label shows 0 rather than the
    // quota.
    SetText(watchedVideosCountText, s, std::to_string(GetWatchedVideo(slot)));
}

void WatchVideoStore::OpenWatchVideoStore() {
    if (storeInnerPanel) storeInnerPanel->SetActive(true);
}

void WatchVideoStore::BackButtonClick() {
    if (storeInnerPanel) storeInnerPanel->SetActive(false);
}

void WatchVideoStoreButtonClick::Awake() {
    // A button set in the scene takes precedence; otherwise the one on this object is used, and
    // with neither, no click is connected.
    if (!_button) _button = gameObject().GetComponent<Button>();
    if (_button)
        click_ = _button->onClick.Connect([] {
            // The store is looked up at each click instead of being captured, so the button does
            // nothing while no store exists and finds one created later.
            if (WatchVideoStore* store = WatchVideoStore::Instance()) store->OpenWatchVideoStore();
        });
}

}  // namespace korveld
