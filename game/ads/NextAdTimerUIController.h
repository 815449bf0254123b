// Shows the player how long it is to the next timed interstitial: a panel
// with the seconds left (0 to 500, " SEC") and a bar of the period passed,
// refreshed once per second of game time; hidden while timed adverts are off.
#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace korveld {

class NextAdTimerUIController : public Component {
public:
    Ref<GameObject> adTimerPanel;
    Ref<Image> fillerBar;
    Ref<Text> secondsValueText;
    float waitTime = 0;  // seconds to the next refresh

    // Seconds until the next timed advert, the countdown's length rounded up included.
    static int RemainingTimeToShowAd();
    void Update() override;
    static void Describe(ComponentType<NextAdTimerUIController>& t);
};

}  // namespace korveld
