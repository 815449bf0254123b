/*
 * Full-screen requests pass through switches and spacing tests against stamps that this code reads
 * but does not write, then the network adapters are asked in order of preference and the outcome
 * is logged. Start-up loads wait until both networks and the remote settings are ready, and then
 * run once. Banner calls go to the single network that doShowMediatedBanner selects. Overlays are
 * instantiated at their first show, kept across scenes and afterwards switched on and off.
 */
#include "game/ads/ShowAdsController.h"

#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/sdk/MobileAdsSdk.h"
#include "game/ads/AdDecisionLog.h"
#include "game/ads/AdmobAdsController.h"
#include "game/ads/AdsReachability.h"
#include "game/ads/AdsRunState.h"
#include "game/ads/LevelPlayAdsController.h"
#include "game/ads/ShowAdsFlag_ServerDownload.h"
#include "game/services/ContinuesInternetConnectivityController.h"
#include "game/ui/SceneLoader.h"
#include "game/util/DebugExtensions.h"

#include <cstdio>

namespace korveld {

KORVELD_COMPONENT(ShowAdsController);

// [SECTION] index: helpers, full-screen requests, start-up loads, banners, overlays

namespace {

std::string SecondsText(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    std::string out = text;
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    return out;
}

// "refused: 4.2 s since the last interstitial, spacing 10 s"
std::string Spacing(double since, const char* what, double spacing) {
    return "refused: " + SecondsText(since) + " s since the last " + what + ", spacing " + SecondsText(spacing) + " s";
}

AdmobAdsController* Admob() { return AdmobAdsController::Instance(); }
LevelPlayAdsController* LevelPlay() { return LevelPlayAdsController::Instance(); }
bool AdmobReady() { return AdmobAdsController::isAdmobInitialized() == true; }
bool LevelPlayReady() { return LevelPlay() && LevelPlay()->isLevelPlayInitialized; }

// One ready network is enough for the answer to be "no fill"; "not initialised" means that neither
// is ready.
std::string NoAdvert() {
    if (!AdmobReady() && !LevelPlayReady()) return "not initialised";
    return "no fill on either network";
}

}  // namespace

bool ShowAdsController::RewardedSpacingPassed(double now) const {
    // No rewarded advert shown yet in this run: nothing to space from. With
    // the start stamp alone the strict test would refuse one at clock 0
    // (-30 + 30 is not below 0), although every kind is allowed at start.
    if (lastTimeRewardedInterstitialAdCalled <= kStartStamp) return true;
    // Strict, so equality is refused: after a rewarded advert at 100 with a delay of 30, a request
    // at 130 fails and one just after it passes.
    return now > lastTimeRewardedInterstitialAdCalled + rewardedAdDelayTime;
}

// Hands out a reference into the world's AdsRunState, so a caller that assigns through it changes
// the shared state.
bool& ShowAdsController::isFirstAppOpenAdShown() { return WorldService<AdsRunState>().isFirstAppOpenAdShown; }

bool ShowAdsController::IsInternetAvailable() { return AdsReachability::Online(); }

// Also false while no downloader exists, which keeps InitialAdsCallForAllNetworks waiting.
bool ShowAdsController::RemoteSettingsApplied() {
    ShowAdsFlag_ServerDownload* remote = ShowAdsFlag_ServerDownload::Instance();
    return remote && remote->dataDownloadedFromServerFlag;
}

// [SECTION] full-screen requests

// The interstitial formats of both networks, in the order asked for.
bool ShowAdsController::ShowInterstitialOn(bool admobFirst, std::string& shownBy) {
    // Returns false before shownBy is touched when the adapter is missing or has no advert, so the
    // other network gets its turn.
    auto tryAdmob = [&] {
        AdmobAdsController* admob = Admob();
        if (!admob || !admob->IsInterstitialAdAvailable()) return false;
        admob->ShowInterstitialAd();
        shownBy = "AdMob";
        return true;
    };
    auto tryLevelPlay = [&] {
        LevelPlayAdsController* levelPlay = LevelPlay();
        if (!levelPlay || !levelPlay->IsInterstitialAdAvailable()) return false;
        levelPlay->ShowInterstitialAd();
        shownBy = "LevelPlay";
        return true;
    };
    // Short-circuit evaluation asks the second network only when the first had nothing, so one
    // request shows at most one advert.
    return admobFirst ? (tryAdmob() || tryLevelPlay()) : (tryLevelPlay() || tryAdmob());
}

// Serves two kinds of call that share only the network choice. A plain interstitial is refused
// with nothing but a log entry, since the player did not ask for it. A call made as a reward uses
// the rewarded switch and the rewarded spacing, and can end in the notice.
void ShowAdsController::ShowInterstitialAd(bool doForceAdmobAd, bool doConsiderAsRewardedAd) {
    const std::string what = std::string("ShowInterstitialAd(") + (doForceAdmobAd ? "AdMob first" : "LevelPlay first") +
                             (doConsiderAsRewardedAd ? ", as reward)" : ")");
    AdDecisionLog& inspector = AdDecisionLog::Of();
    const double now = Time::time();
    // The network is tested for reward calls only; a plain request goes straight on to its switch
    // and spacing tests.
    if (doConsiderAsRewardedAd && !IsInternetAvailable()) {
        inspector.Request(what, "refused: no network; notice shown");
        ShowRewardedAdNotAvailablePanel();
        return;
    }
    std::string shownBy;
    if (!doConsiderAsRewardedAd) {
        if (!showInterstitialAdsFlag) return inspector.Request(what, "refused: interstitials are switched off");
        // Written as a negated "greater than", so equality is refused: last shown at 20 with a
        // spacing of 10, a request at 30 fails and one at 30.1 passes.
        if (!(now > lastTimeInterstitialAdCalled + interstitialAdDelayTime))
            return inspector.Request(
                what, Spacing(now - lastTimeInterstitialAdCalled, "interstitial", interstitialAdDelayTime));
        // An app-open advert holds back interstitials by the same spacing, so both stamps have to
        // be old enough.
        if (!(now > lastTimeAppOpenAdCalled + interstitialAdDelayTime))
            return inspector.Request(
                what, Spacing(now - lastTimeAppOpenAdCalled, "app-open advert", interstitialAdDelayTime));
        // Set before the adapter is called, because a rewarded call may have left the flag true
        // and this advert must not count as one.
        isCurrentCallIsRewardedCall = false;
        if (ShowInterstitialOn(doForceAdmobAd, shownBy))
            inspector.Request(what, "shown by " + shownBy);
        else
            inspector.Request(what, NoAdvert());
        return;
    }
    if (!showRewardedAdsFlag) {
        inspector.Request(what, "refused: rewarded adverts are switched off; notice shown");
        ShowRewardedAdNotAvailablePanel();
        return;
    }
    // A refusal for spacing is only logged here, without the notice that the other refusals of a
    // reward call bring up.
    if (!RewardedSpacingPassed(now))
        return inspector.Request(
            what, Spacing(now - lastTimeRewardedInterstitialAdCalled, "rewarded advert", rewardedAdDelayTime));
    // The flag has to be in place before the adapter shows the advert. It stays true when neither
    // network has one, until the next plain request that passes its tests clears it.
    isCurrentCallIsRewardedCall = true;
    if (ShowInterstitialOn(doForceAdmobAd, shownBy)) {
        inspector.Request(what, "shown by " + shownBy);
        return;
    }
    inspector.Request(what, NoAdvert() + "; notice shown");
    ShowRewardedAdNotAvailablePanel();
}

// Collects the reason for failure in one string, so every refusal leaves by the same ending: log
// entry, notice and false. True means that an adapter was asked to show its advert, not that the
// reward has been earned.
bool ShowAdsController::ShowRewardedAd(bool doForceAdmobAd) {
    const std::string what =
        std::string("ShowRewardedAd(") + (doForceAdmobAd ? "AdMob first" : "LevelPlay first") + ")";
    AdDecisionLog& inspector = AdDecisionLog::Of();
    const double now = Time::time();
    std::string refusal;
    if (!IsInternetAvailable())
        refusal = "refused: no network";
    else if (!showRewardedAdsFlag)
        refusal = "refused: rewarded adverts are switched off";
    else if (!RewardedSpacingPassed(now))
        refusal = Spacing(now - lastTimeRewardedInterstitialAdCalled, "rewarded advert", rewardedAdDelayTime);
    // An empty refusal means that all tests above passed. The tests form one else-if chain, so the
    // first that fails gives the logged reason: offline with the switch off reads "no network".
    if (refusal.empty()) {
        isCurrentCallIsRewardedCall = true;
        // Asks AdMob for its rewarded interstitial format, while LevelPlay below is asked for its
        // plain rewarded format. The log entry is written here because only the branch that
        // succeeds knows the network.
        auto tryAdmob = [&] {
            AdmobAdsController* admob = Admob();
            if (!admob || !admob->IsRewardedInterstitialAdAvailable()) return false;
            admob->ShowRewardedInterstitialAd();
            inspector.Request(what, "shown by AdMob");
            return true;
        };
        auto tryLevelPlay = [&] {
            LevelPlayAdsController* levelPlay = LevelPlay();
            if (!levelPlay || !levelPlay->IsRewardedAdAvailable()) return false;
            levelPlay->ShowRewardedAd();
            inspector.Request(what, "shown by LevelPlay");
            return true;
        };
        if (doForceAdmobAd ? (tryAdmob() || tryLevelPlay()) : (tryLevelPlay() || tryAdmob())) return true;
        // Joins the refusals above, so an advert missing on both networks also ends in the notice.
        refusal = NoAdvert();
    }
    inspector.Request(what, refusal + "; notice shown");
    ShowRewardedAdNotAvailablePanel();
    return false;
}

void ShowAdsController::ShowAppOpenAd() {
    const std::string what = "ShowAppOpenAd";
    AdDecisionLog& inspector = AdDecisionLog::Of();
    if (!IsInternetAvailable()) return inspector.Request(what, "refused: no network");
    // The interstitial switch turns app-open adverts off as well; both flags must be on.
    if (!showInterstitialAdsFlag || !showAppOpenAdsFlag)
        return inspector.Request(what, "refused: app-open adverts are switched off");
    const double now = Time::time();
    // A fixed 5 s gap after any full-screen advert; equality passes.
    if (now < lastTimeAppOpenAdCalled + 5)
        return inspector.Request(what, Spacing(now - lastTimeAppOpenAdCalled, "app-open advert", 5));
    if (now < lastTimeInterstitialAdCalled + 5)
        return inspector.Request(what, Spacing(now - lastTimeInterstitialAdCalled, "interstitial", 5));
    // The start stamp passes these three tests at clock 0, because 0 is not below -30 + 5. With an
    // advert at 40, a request at 44.9 is refused and one at 45 goes through.
    if (now < lastTimeRewardedInterstitialAdCalled + 5)
        return inspector.Request(what, Spacing(now - lastTimeRewardedInterstitialAdCalled, "rewarded advert", 5));
    // App-open adverts come from AdMob alone, so there is no second network to fall back on.
    AdmobAdsController* admob = Admob();
    if (!admob || !admob->IsAppOpenReadyToShow())
        return inspector.Request(what, AdmobReady() ? "no app-open advert ready" : "not initialised");
    admob->ShowAppOpenAd();
    inspector.Request(what, "shown by AdMob");
    // Reached only after an advert was handed over; a refused request leaves the loader's wait as
    // it was.
    SkipLoadingScreen();
}

// Does nothing in a scene without a loader.
void ShowAdsController::SkipLoadingScreen() {
    if (SceneLoader* loader = FindObjectOfType<SceneLoader>()) loader->waitTimeToLoad = 1;
}

// Coming to the foreground is only the trigger: ShowAppOpenAd still applies its network, switch
// and spacing tests, so a return soon after another advert shows nothing.
void ShowAdsController::OnAppStateChanged(int state) {
    if (state == static_cast<int>(AppState::Foreground) && showAppOpenAdsFlag) ShowAppOpenAd();
}

void ShowAdsController::Awake() {
    Singleton<ShowAdsController>::Awake();
    // The connectivity watch asks the policy of the moment for an interstitial
    // when the network returns: AdMob forced, not counted as a rewarded call.
    ContinuesInternetConnectivityController::SetInterstitialRequest([](bool doForceAdmobAd, bool asRewarded) {
        // Looks the policy up at each call instead of capturing this, so the registered function
        // holds no pointer to a controller that may be gone.
        if (ShowAdsController* policy = ShowAdsController::Instance())
            policy->ShowInterstitialAd(doForceAdmobAd, asRewarded);
    });
}

void ShowAdsController::OnApplicationPause(bool paused) {
    DebugExtensions::Log(std::string("IsAplicationPaused : ") + (paused ? "True" : "False"));
    isApplicationPaused = paused;
}

void ShowAdsController::OnDestroy() {
    Singleton<ShowAdsController>::OnDestroy();
    appState_.Disconnect();
}

// [SECTION] start-up loads

void ShowAdsController::InitialAdsCallForAllNetworks() {
    if (isInitialAdsCallForAllNetworksAlreadyCalled) return;
    // Returns without marking the loads as done, so the method can be called again whenever one of
    // the three becomes ready; the call that finds all of them ready does the work.
    if (!AdmobReady() || !LevelPlayReady() || !RemoteSettingsApplied()) return;
    AdDecisionLog::Of().Event("start-up loads: AdMob, LevelPlay and the remote settings are ready");
    Ref<ShowAdsController> self = this;
    WorldService<MobileAdsSdk>().AppStateChanged += [self](AppState state) {
        if (self) self->OnAppStateChanged(static_cast<int>(state));
    };
    // Set before the loads begin, so a call that comes back in from one of them stops at the first
    // test.
    isInitialAdsCallForAllNetworksAlreadyCalled = true;
    if (showBannerAdsFlag) LoadBannerAd();
    // With interstitials off everything below is skipped, the app-open and rewarded requests
    // included; the banner has been requested by then.
    if (!showInterstitialAdsFlag) return;
    if (showAppOpenAdsFlag) LoadAppOpenAd();
    // The answer is dropped, as are those of the two rewarded queries below, so these calls matter
    // only for what the adapters do when asked.
    if (AdmobAdsController* admob = Admob()) admob->IsInterstitialAdAvailable();
    if (showRewardedAdsFlag) {
        if (AdmobAdsController* admob = Admob()) admob->IsRewardedInterstitialAdAvailable();
        if (LevelPlayAdsController* levelPlay = LevelPlay()) levelPlay->IsRewardedAdAvailable();
    }
    if (LevelPlayAdsController* levelPlay = LevelPlay()) levelPlay->InitializeAllAds();
}

void ShowAdsController::LoadAppOpenAd() {
    if (AdmobAdsController* admob = Admob()) admob->LoadAppOpenAd();
}

// [SECTION] banners

void ShowAdsController::LoadBannerAd() {
    if (!showBannerAdsFlag) return;
    // Only the selected network is considered: when it is not ready the code goes on to the retry,
    // even if the other network could serve a banner.
    if (!doShowMediatedBanner && AdmobReady()) {
        if (AdmobAdsController* admob = Admob()) admob->RequestBannerAd();
        AdDecisionLog::Of().Request("LoadBannerAd", "shown by AdMob");
        return;
    }
    // LevelPlayReady has already tested the instance, so the next line uses it without a check.
    if (doShowMediatedBanner && LevelPlayReady()) {
        LevelPlay()->RequestBannerAd();
        AdDecisionLog::Of().Request("LoadBannerAd", "shown by LevelPlay");
        return;
    }
    // Allows three retries. The counter is not reset when a banner loads, so later calls share the
    // same three; the fourth unready attempt only logs.
    if (bannerLoadCount <= 2) {
        const int n = bannerLoadCount++;
        // The wait grows with each attempt: n = 0, 1 and 2 give 5, 10 and 15 s.
        const float wait = 5.0f * n + 5;
        AdDecisionLog::Of().Request("LoadBannerAd", "not initialised; retry in " + SecondsText(wait) + " s");
        // The retry runs the whole method again, so a banner switch or network choice changed in
        // the meantime is respected.
        Invoke([this] { LoadBannerAd(); }, wait);
        return;
    }
    AdDecisionLog::Of().Request("LoadBannerAd", "not initialised; no retries left");
}

void ShowAdsController::ShowBannerAd() {
    if (!showBannerAdsFlag) return;
    // Standard exceptions from an adapter end here as a log entry, so a failing banner call does
    // not interrupt the code that asked for it. Hiding and destroying do the same.
    try {
        if (doShowMediatedBanner) {
            if (LevelPlay()) LevelPlay()->ShowBannerAd();
        } else if (Admob()) {
            Admob()->ShowBannerAd();
        }
    } catch (const std::exception& e) {
        DebugExtensions::LogError(std::string("ShowBannerAd failed: ") + e.what());
    }
}

// Unlike ShowBannerAd this does not test showBannerAdsFlag, so a banner already on screen can
// still be hidden after the switch goes off.
void ShowAdsController::HideBannerAd() {
    try {
        // The network is picked by the flag's present value, so it must be the same as when the
        // banner was requested for the call to reach that banner.
        if (doShowMediatedBanner) {
            if (LevelPlay()) LevelPlay()->HideBannerAd();
        } else if (Admob()) {
            Admob()->HideBannerAd();
        }
    } catch (const std::exception& e) {
        DebugExtensions::LogError(std::string("HideBannerAd failed: ") + e.what());
    }
}

// Routed like HideBannerAd and also independent of the banner switch, so a banner can be removed
// after banners are turned off.
void ShowAdsController::DestroyBannerAd() {
    try {
        if (doShowMediatedBanner) {
            if (LevelPlay()) LevelPlay()->DestroyBannerAd();
        } else if (Admob()) {
            Admob()->DestroyBannerAd();
        }
    } catch (const std::exception& e) {
        DebugExtensions::LogError(std::string("DestroyBannerAd failed: ") + e.what());
    }
}

// [SECTION] overlays

Ref<GameObject> ShowAdsController::ShowOverlay(const PrefabRef& prefab, Ref<GameObject>& instance, const char* what) {
    // The parameter refers to the caller's member, so the object made here is stored there and the
    // next show reuses it. An empty result tells the caller that nothing is on screen, because the
    // template is missing or could not be instantiated.
    if (!instance) {
        if (!prefab) {
            Log::Error(std::string("ShowAdsController: no template for the ") + what + "; nothing is shown");
            return {};
        }
        GameObject* made = Instantiate(prefab);
        if (!made) return {};
        // The controller keeps using this one object, so it has to outlive the scene in which it
        // was first shown.
        KeepAcrossScenes(made);
        instance = made;
    }
    instance->SetActive(true);
    return instance;
}

void ShowAdsController::ShowRewardedAdNotAvailablePanel() {
    // Without a visible notice there is nothing to hide, so no timer is started.
    if (!ShowOverlay(adNotAvailableCanvasTemplate, adNotAvailableCanvasInstance, "no-advert notice")) return;
    // Each show hides the notice 2 s of game time later; an earlier hide only deactivates.
    Invoke([this] { HideRewardedAdNotAvailablePanel(); }, 2);
}
void ShowAdsController::HideRewardedAdNotAvailablePanel() {
    if (adNotAvailableCanvasInstance) adNotAvailableCanvasInstance->SetActive(false);
}
void ShowAdsController::DestroyRewardedAdNotAvailablePanel() {
    if (adNotAvailableCanvasInstance) Destroy(adNotAvailableCanvasInstance.Get());
    // Clearing the reference makes ShowOverlay instantiate a new notice at the next show, and a
    // second call finds nothing to destroy. The other two overlays follow the same pattern.
    adNotAvailableCanvasInstance = nullptr;
}

void ShowAdsController::ShowBlackBarBannerCanvas() {
    // The result is ignored: a missing template costs the bar and an error entry, and the caller
    // goes on.
    ShowOverlay(canvasBlackBarTemplate, canvasBlackBarInstance, "banner bar");
}
void ShowAdsController::HideBlackBarBannerCanvas() {
    if (canvasBlackBarInstance) canvasBlackBarInstance->SetActive(false);
}
void ShowAdsController::DestroyBlackBarBannerCanvas() {
    if (canvasBlackBarInstance) Destroy(canvasBlackBarInstance.Get());
    canvasBlackBarInstance = nullptr;
}

// No timer runs for the cover, unlike the notice, so whoever shows it must also hide or destroy
// it.
void ShowAdsController::ShowBlackAppOpenCanvas() {
    ShowOverlay(canvasBlackAppOpenTemplate, canvasBlackAppOpenInstance, "app-open cover");
}
void ShowAdsController::HideBlackAppOpenCanvas() {
    if (canvasBlackAppOpenInstance) canvasBlackAppOpenInstance->SetActive(false);
}
void ShowAdsController::DestroyBlackAppOpenCanvas() {
    if (canvasBlackAppOpenInstance) Destroy(canvasBlackAppOpenInstance.Get());
    canvasBlackAppOpenInstance = nullptr;
}

// Registers settings and overlay templates only. Stamps, overlay instances, the retry counter and
// the call flags are left out because they belong to the running game. The operations listed take
// no arguments.
void ShowAdsController::Describe(ComponentType<ShowAdsController>& t) {
    t.Field("showInterstitialAdsFlag", &ShowAdsController::showInterstitialAdsFlag)
        .Field("showAppOpenAdsFlag", &ShowAdsController::showAppOpenAdsFlag)
        .Field("showRewardedAdsFlag", &ShowAdsController::showRewardedAdsFlag)
        .Field("showBannerAdsFlag", &ShowAdsController::showBannerAdsFlag)
        .Field("showCustomNativeAdsFlag", &ShowAdsController::showCustomNativeAdsFlag)
        .Field("doShowMediatedBanner", &ShowAdsController::doShowMediatedBanner)
        .Field("doShowMediatedAppOpen", &ShowAdsController::doShowMediatedAppOpen)
        .Field("doShowAppOpenAfterAd", &ShowAdsController::doShowAppOpenAfterAd)
        .Field("doShowInGameAds", &ShowAdsController::doShowInGameAds)
        .Field("inGameAdsDelayTime", &ShowAdsController::inGameAdsDelayTime)
        .Field("isAdmobLimited", &ShowAdsController::isAdmobLimited)
        .Field("doShowAdsOnVehiclePickup", &ShowAdsController::doShowAdsOnVehiclePickup)
        .Field("interstitialAdDelayTime", &ShowAdsController::interstitialAdDelayTime)
        .Field("rewardedAdDelayTime", &ShowAdsController::rewardedAdDelayTime)
        .Field("bannerCountType", &ShowAdsController::bannerCountType)
        .Field("canvasBlackBarTemplate", &ShowAdsController::canvasBlackBarTemplate)
        .Field("canvasBlackAppOpenTemplate", &ShowAdsController::canvasBlackAppOpenTemplate)
        .Field("waitTimeToCallAppOpenAfterHideBanner", &ShowAdsController::waitTimeToCallAppOpenAfterHideBanner)
        .Field("adNotAvailableCanvasTemplate", &ShowAdsController::adNotAvailableCanvasTemplate)
        .Operation("ShowBannerAd", &ShowAdsController::ShowBannerAd)
        .Operation("HideBannerAd", &ShowAdsController::HideBannerAd)
        .Operation("DestroyBannerAd", &ShowAdsController::DestroyBannerAd)
        .Operation("ShowAppOpenAd", &ShowAdsController::ShowAppOpenAd)
        .Operation("HideRewardedAdNotAvailablePanel", &ShowAdsController::HideRewardedAdNotAvailablePanel);
}

}  // namespace korveld
