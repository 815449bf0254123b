// The watch-video store: slots that each pay a fixed number of coins after a
// set number of watched rewarded videos; a slot's progress is kept in the
// store ("GetWatchVideo"+slot) and reset only by a payout. Without a network
// connection a slot button shows the error panel and asks for no advert.
// Slot 0 is paid through reward id 0, as the wallet and the ad layer expect;
// every further slot s through its own id kSlotRewardBase + s, since the ids
// 1 to 6 already mean other rewards.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/util/Singleton.h"

#include <vector>

namespace korveld {

class WatchVideoStore : public Singleton<WatchVideoStore> {
public:
    static constexpr int kSlotRewardBase = 2000;

    std::vector<int> numberOfvideo;     // videos per payout, by slot
    std::vector<int> watchVideoReward;  // coins per payout, by slot
    std::vector<Ref<Text>> watchedVideosCountText, TotalWatchVideoText, rewardTextWatchVideo;
    Ref<GameObject> storeInnerPanel, erroPanel;

    void Start() override;
    void OnDestroy() override;

    static int GetWatchedVideo(int slot);
    static void SetWatchedVideo(int slot, int value);
    // The reward id a slot's advert is asked for with.
    static int SlotRewardId(int slot) { return slot == 0 ? 0 : kSlotRewardBase + slot; }

    void WatchVideoBtnClicked(int value);
    void ShowRewardedAd(int rewardedAdId);
    void WatchVideoSuccess(int slot);
    void OpenWatchVideoStore();
    void BackButtonClick();

    static void Describe(ComponentType<WatchVideoStore>& t);
};

// Opens the watch-video store from any button.
class WatchVideoStoreButtonClick : public Component {
public:
    Ref<Button> _button;  // the button on this object when not set
    void Awake() override;
    static void Describe(ComponentType<WatchVideoStoreButtonClick>& t) {
        t.Field("_button", &WatchVideoStoreButtonClick::_button);
    }

private:
    ScopedConnection click_;
};

}  // namespace korveld
