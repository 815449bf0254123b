// The connectivity watch: polls the device's reachability every
// waitTimeToCheck / fixedDeltaTime frames (250 frames with the defaults,
// whatever the frame rate or the time scale, so it keeps polling while the
// game is frozen). Losing the network shows the blocking no-connection
// screen and freezes game time through a TimeFreeze hold; its return hides
// the screen, releases the hold and asks the ad policy for an interstitial
// (AdMob forced, not counted as rewarded). The hold, not a remembered time
// scale, is what keeps this from unfreezing a game that pause or another
// screen still holds.
#pragma once

#include "game/services/TimeFreeze.h"
#include "game/util/Singleton.h"

#include <functional>

namespace korveld {

class ContinuesInternetConnectivityController : public Singleton<ContinuesInternetConnectivityController> {
public:
    float waitTimeToCheck = 5;  // in physics steps' lengths, see the header comment
    Ref<GameObject> internetConnectivityCanvas;
    float timeCounter = 0;
    float lastTimeScale = 1;  // the scale in force when the screen came up (for logs; the hold restores)
    bool lastTimeScaleBool = false;

    static bool IsInternetAvailable();
    void PauseTimeScale();
    void ResumeTimeScale();

    void Update() override;
    void OnDestroy() override;

    // How an interstitial is asked for when the connection returns; the ad
    // policy (ShowAdsController) installs it for its world when it wakes.
    // Nothing is asked while none is set.
    static void SetInterstitialRequest(std::function<void(bool doForceAdmobAd, bool doConsiderAsRewardedAd)> request);

    // Whether the watch runs in the current world (on by default). A run that
    // plays offline on purpose (level tests keep every advert and download
    // away) switches it off instead of being frozen behind its screen.
    static void SetWatching(bool watching);

    static void Describe(ComponentType<ContinuesInternetConnectivityController>& t) {
        t.Field("waitTimeToCheck", &ContinuesInternetConnectivityController::waitTimeToCheck)
            .Field("internetConnectivityCanvas", &ContinuesInternetConnectivityController::internetConnectivityCanvas)
            .Operation("PauseTimeScale", &ContinuesInternetConnectivityController::PauseTimeScale)
            .Operation("ResumeTimeScale", &ContinuesInternetConnectivityController::ResumeTimeScale);
    }

private:
    FreezeHold hold_;
};

}  // namespace korveld
