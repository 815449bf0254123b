// The timed in-game interstitial: counts online play time and, once the
// period of the remote settings has passed and an interstitial is ready,
// shows a countdown from 2 to 1 over two and a half seconds of real time and
// then asks the ad policy for a plain interstitial (which applies its own
// spacing and flags again). With doPauseTimeScale the game stands still
// during the countdown (a TimeFreeze hold) under a full-screen countdown;
// otherwise the countdown sits at the screen bottom and the game runs on.
#pragma once

#include "engine/core/ObjectBuilder.h"
#include "engine/ui/Text.h"
#include "game/ads/AdFreeze.h"
#include "game/util/Singleton.h"

namespace korveld {

class ShowAdsPeriodicallyGamePlay : public Singleton<ShowAdsPeriodicallyGamePlay> {
public:
    float timeCounterToShowAd = 0;  // seconds of online play since the last timed advert
    bool doPauseTimeScale = true;
    PrefabRef canvasBlackAdsTemplate;
    Ref<GameObject> canvasBlackAdsInstance;
    Ref<Text> timeCounterTextComponent;
    PrefabRef canvasBlackAds_CounterTemplate_ScreenBottom;
    PrefabRef canvasBlackAds_CounterTemplate_FullScreen;
    Ref<GameObject> canvasBlackAdsCounterInstance;

    void Update() override;
    void OnDestroy() override;
    bool IsInterstitialAdAvailable();
    void PauseTimeScale();
    void ResumeTimeScale();
    void ShowBlackAdsCanvas();
    void HideBlackAdsCanvas();
    void DestroyBlackAdsCanvas();
    void ShowBlackCounterCanvas();
    void HideBlackCounterCanvas();
    void DestroyBlackCounterCanvas();
    // The countdown's text for a count.
    std::string CountdownText(int count) const;

    static void Describe(ComponentType<ShowAdsPeriodicallyGamePlay>& t);

private:
    Sequence Countdown();
    FreezeHold countdownFreeze_;
};

}  // namespace korveld
