// The ad policy and dispatcher: the one place the game asks for an advert.
// It holds which ad kinds are on, the spacing between adverts and which
// network serves banners, decides for each request whether an advert may
// show now and which network shows it, and owns three overlays: the notice
// that no rewarded advert is available, the black bar behind banners and the
// black cover while an app-open advert starts.
//
// Rules callers rely on:
//  - The game clock (scaled time since start, still while frozen) is the
//    clock of every stamp and spacing test. The stamps start at -30, so every
//    kind of advert is allowed at once after start (a rewarded advert too:
//    none shown yet means nothing to space from); the adapters stamp when
//    they actually show an advert, never when nothing was shown.
//  - It never pays a reward: it marks a rewarded call, and the adapter that
//    shows the advert pays through the wallet once per shown advert.
//  - Every request and its decision goes to the ad inspector.
#pragma once

#include "engine/core/ObjectBuilder.h"
#include "game/util/Singleton.h"

#include <string>

namespace korveld {

enum class BannerCountType { SingleBanner = 0, DualBanner = 1 };
KORVELD_ENUM_NAMES(BannerCountType, {BannerCountType::SingleBanner, "SingleBanner"},
                   {BannerCountType::DualBanner, "DualBanner"})

class ShowAdsController : public Singleton<ShowAdsController> {
public:
    static constexpr float kStartStamp = -30;  // the last-shown stamps before any advert of the run

    bool showInterstitialAdsFlag = true;
    bool showAppOpenAdsFlag = true;
    bool showRewardedAdsFlag = true;
    bool showBannerAdsFlag = true;
    bool showCustomNativeAdsFlag = false;
    bool doShowMediatedBanner = false;
    bool doShowMediatedAppOpen = false;
    bool doShowAppOpenAfterAd = false;
    bool doShowInGameAds = true;
    float inGameAdsDelayTime = 90;  // seconds between timed in-game interstitials
    bool isAdmobLimited = false;
    bool doShowAdsOnVehiclePickup = true;
    float interstitialAdDelayTime = 10;                        // seconds, least spacing before a plain interstitial
    float rewardedAdDelayTime = 30;                            // seconds, least spacing before a rewarded advert
    float lastTimeInterstitialAdCalled = kStartStamp;          // game clock
    float lastTimeRewardedInterstitialAdCalled = kStartStamp;  // game clock
    float lastTimeAppOpenAdCalled = kStartStamp;               // game clock
    BannerCountType bannerCountType = BannerCountType::DualBanner;
    bool isCurrentCallIsRewardedCall = false;
    PrefabRef canvasBlackBarTemplate;
    Ref<GameObject> canvasBlackBarInstance;
    PrefabRef canvasBlackAppOpenTemplate;
    Ref<GameObject> canvasBlackAppOpenInstance;
    bool isInitialAdsCallForAllNetworksAlreadyCalled = false;
    bool isApplicationPaused = false;
    float waitTimeToCallAppOpenAfterHideBanner = 0.5f;  // seconds of cover before the app-open advert
    int bannerLoadCount = 0;
    PrefabRef adNotAvailableCanvasTemplate;
    Ref<GameObject> adNotAvailableCanvasInstance;

    // Whether the first app-open advert of this run has been asked for (one
    // per world, which is one run of the game).
    static bool& isFirstAppOpenAdShown();

    void ShowInterstitialAd(bool doForceAdmobAd, bool doConsiderAsRewardedAd);
    bool ShowRewardedAd(bool doForceAdmobAd);
    void ShowAppOpenAd();
    void InitialAdsCallForAllNetworks();
    void LoadBannerAd();
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();
    void LoadAppOpenAd();
    void OnAppStateChanged(int state);  // background 0, foreground 1
    void SkipLoadingScreen();

    void ShowRewardedAdNotAvailablePanel();
    void HideRewardedAdNotAvailablePanel();
    void DestroyRewardedAdNotAvailablePanel();
    void ShowBlackBarBannerCanvas();
    void HideBlackBarBannerCanvas();
    void DestroyBlackBarBannerCanvas();
    void ShowBlackAppOpenCanvas();
    void HideBlackAppOpenCanvas();
    void DestroyBlackAppOpenCanvas();

    static bool IsInternetAvailable();
    // The remote settings have been applied (they release the start-up loads).
    static bool RemoteSettingsApplied();

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(ComponentType<ShowAdsController>& t);

private:
    bool ShowInterstitialOn(bool admobFirst, std::string& shownBy);
    // The rewarded spacing: strictly more than rewardedAdDelayTime after the
    // last rewarded advert, or none shown yet in this run.
    bool RewardedSpacingPassed(double now) const;
    static Ref<GameObject> ShowOverlay(const PrefabRef& prefab, Ref<GameObject>& instance, const char* what);
    ScopedConnection appState_;
};

}  // namespace korveld
