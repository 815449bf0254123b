// A simpler timed advert with a fixed period: a minute:second countdown in
// its last ten seconds, a black screen in its last two, then a plain
// interstitial from the ad policy, and again, for as long as it lives. Waits
// in game time; offline it counts on but shows nothing and asks for nothing.
#pragma once

#include "engine/ui/Text.h"

namespace korveld {

class TimeReminderForAds : public Component {
public:
    float inititalAdDelayTime = 60;  // seconds, the period
    float timeDelayForAds = 90;      // seconds left
    Ref<Text> timerTextForAds;
    Ref<GameObject> panelDisplayRemainingTime;
    Ref<GameObject> blackImage;

    void Start() override;
    void ShowAds();
    void DisplayTime(float seconds);
    void ShowReminderFunction();
    void BlackImageCloseButton();
    static void Describe(ComponentType<TimeReminderForAds>& t);

private:
    Sequence Timer();
    Sequence Reminder();
    Sequence HideBlackAfter(float seconds);
};

}  // namespace korveld
