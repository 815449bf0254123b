/*
 * Drives a timed interstitial from the frame update. Update collects time and, once the period and
 * the readiness test both pass, puts up the countdown overlay, takes the optional freeze and
 * starts Countdown, which undoes both before it asks the ad policy. The overlays are made from
 * their templates on first use and then switched on and off until a Destroy method drops them.
 * Spacing is measured against timestamps in ShowAdsController, so a recent interstitial or
 * app-open advert recorded there holds this one back.
 */
#include "game/ads/ShowAdsPeriodicallyGamePlay.h"

#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "game/ads/AdDecisionLog.h"
#include "game/ads/AdmobAdsController.h"
#include "game/ads/LevelPlayAdsController.h"
#include "game/ads/ShowAdsController.h"

namespace korveld {

KORVELD_COMPONENT(ShowAdsPeriodicallyGamePlay);

namespace {
// Fills the caller's reference on the first call and reuses that object afterwards, so a changed
// template has no effect until DestroyCreated clears the reference. Without a template it logs and
// returns an empty reference; the countdown then runs on without that overlay.
Ref<GameObject> ShowCreated(const PrefabRef& prefab, Ref<GameObject>& instance, const char* what) {
    if (!instance) {
        if (!prefab) {
            Log::Error(std::string("ShowAdsPeriodicallyGamePlay: no template for the ") + what);
            return {};
        }
        instance = Instantiate(prefab);
    }
    if (instance) instance->SetActive(true);
    return instance;
}
void Hide(Ref<GameObject>& instance) {
    if (instance) instance->SetActive(false);
}
void DestroyCreated(Ref<GameObject>& instance) {
    if (instance) Destroy(instance.Get());
    instance = nullptr;
}
}  // namespace

void ShowAdsPeriodicallyGamePlay::Update() {
    ShowAdsController* policy = ShowAdsController::Instance();
    // Offline, or with in-game ads switched off, the counter is neither advanced nor cleared and
    // resumes where it stopped.
    if (!policy || !ShowAdsController::IsInternetAvailable() || !policy->doShowInGameAds) return;
    // Time is added before the readiness test, so waiting for an advert counts towards the period.
    // With a period of 60 s and an advert that becomes ready at 75 s, the countdown starts on that
    // frame if the shared spacing also holds.
    timeCounterToShowAd += Time::deltaTime();
    if (!IsInterstitialAdAvailable()) return;
    if (!(timeCounterToShowAd > policy->inGameAdsDelayTime &&
          Time::time() > policy->lastTimeInterstitialAdCalled + policy->inGameAdsDelayTime))
        return;
    // Cleared before the sequence starts, so that the next frames fail the period test instead of
    // starting a second countdown.
    timeCounterToShowAd = 0;
    ShowBlackCounterCanvas();
    if (doPauseTimeScale) PauseTimeScale();
    AdDecisionLog::Of().Event("timed advert: countdown started");
    StartSequence(Countdown());
}

bool ShowAdsPeriodicallyGamePlay::IsInterstitialAdAvailable() {
    ShowAdsController* policy = ShowAdsController::Instance();
    AdmobAdsController* admob = AdmobAdsController::Instance();
    LevelPlayAdsController* levelPlay = LevelPlayAdsController::Instance();
    if (!policy || !admob || !levelPlay || !policy->showInterstitialAdsFlag) return false;
    const double now = Time::time();
    // Both stamps must be older than the delay. With a delay of 30 s, an interstitial at 100 s and
    // an app-open advert at 110 s, the answer stays false up to and including 140 s.
    if (!(now > policy->lastTimeInterstitialAdCalled + policy->interstitialAdDelayTime &&
          now > policy->lastTimeAppOpenAdCalled + policy->interstitialAdDelayTime))
        return false;
    // AdMob's readiness is read without its availability test, which would start a load.
    const bool admobInitialised = AdmobAdsController::isAdmobInitialized() == true;
    const bool admobReady = admobInitialised && admob->interstitialAd && admob->interstitialAd->CanShowAd();
    // Without the AdMob limit either network will do; with it LevelPlay is asked first and AdMob's
    // loaded advert is the fallback.
    if (!policy->isAdmobLimited) return admobReady || levelPlay->IsInterstitialAdAvailable();
    if (levelPlay->IsInterstitialAdAvailable()) return true;
    if (!admobInitialised || !admob->interstitialAd) return false;
    if (admob->interstitialAd->CanShowAd()) return true;
    return levelPlay->IsInterstitialAdAvailable();
}

std::string ShowAdsPeriodicallyGamePlay::CountdownText(int count) const {
    const std::string number = "<color=\"red\">" + std::to_string(count) + "</color>";
    if (doPauseTimeScale) return "Ad. Will Show in " + number + " Sec...";
    return "Ad.Loading. \nAd. Will Show in " + number + " Seconds";
}

Sequence ShowAdsPeriodicallyGamePlay::Countdown() {
    // Real time: the countdown runs while the game stands still behind it.
    int count = 2;
    if (!timeCounterTextComponent && canvasBlackAdsCounterInstance)
        timeCounterTextComponent = canvasBlackAdsCounterInstance->GetComponentInChildren<Text>(true);
    if (timeCounterTextComponent) timeCounterTextComponent->text = CountdownText(count);
    co_await RealSeconds(1.2);
    count = 1;
    if (timeCounterTextComponent) timeCounterTextComponent->text = CountdownText(count);
    co_await RealSeconds(1.3);
    ShowBlackAdsCanvas();
    HideBlackCounterCanvas();
    HideBlackAdsCanvas();
    // The hold goes before the policy is asked, so the countdown's freeze does not carry over into
    // the interstitial.
    if (doPauseTimeScale) ResumeTimeScale();
    if (ShowAdsController* policy = ShowAdsController::Instance())
        policy->ShowInterstitialAd(!policy->isAdmobLimited, false);
}

void ShowAdsPeriodicallyGamePlay::PauseTimeScale() { countdownFreeze_ = HoldAdFreeze("timed advert countdown"); }
void ShowAdsPeriodicallyGamePlay::ResumeTimeScale() { countdownFreeze_.Release(); }

void ShowAdsPeriodicallyGamePlay::OnDestroy() {
    Singleton<ShowAdsPeriodicallyGamePlay>::OnDestroy();
    // Gives up the freeze if the component goes in mid-countdown, without relying on Countdown to
    // reach its own release.
    countdownFreeze_.Release();
}

void ShowAdsPeriodicallyGamePlay::ShowBlackAdsCanvas() {
    ShowCreated(canvasBlackAdsTemplate, canvasBlackAdsInstance, "black cover");
}
void ShowAdsPeriodicallyGamePlay::HideBlackAdsCanvas() { Hide(canvasBlackAdsInstance); }
void ShowAdsPeriodicallyGamePlay::DestroyBlackAdsCanvas() { DestroyCreated(canvasBlackAdsInstance); }
void ShowAdsPeriodicallyGamePlay::ShowBlackCounterCanvas() {
    // Full screen or screen bottom, chosen once, when the overlay is made.
    ShowCreated(
        doPauseTimeScale ? canvasBlackAds_CounterTemplate_FullScreen : canvasBlackAds_CounterTemplate_ScreenBottom,
        canvasBlackAdsCounterInstance, "countdown");
}
void ShowAdsPeriodicallyGamePlay::HideBlackCounterCanvas() { Hide(canvasBlackAdsCounterInstance); }
void ShowAdsPeriodicallyGamePlay::DestroyBlackCounterCanvas() { DestroyCreated(canvasBlackAdsCounterInstance); }

void ShowAdsPeriodicallyGamePlay::Describe(ComponentType<ShowAdsPeriodicallyGamePlay>& t) {
    t.Field("doPauseTimeScale", &ShowAdsPeriodicallyGamePlay::doPauseTimeScale)
        .Field("canvasBlackAdsTemplate", &ShowAdsPeriodicallyGamePlay::canvasBlackAdsTemplate)
        .Field("timeCounterTextComponent", &ShowAdsPeriodicallyGamePlay::timeCounterTextComponent)
        .Field("canvasBlackAds_CounterTemplate_ScreenBottom",
               &ShowAdsPeriodicallyGamePlay::canvasBlackAds_CounterTemplate_ScreenBottom)
        .Field("canvasBlackAds_CounterTemplate_FullScreen",
               &ShowAdsPeriodicallyGamePlay::canvasBlackAds_CounterTemplate_FullScreen);
}

}  // namespace korveld
