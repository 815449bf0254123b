// The AdMob adapter: gathers consent through the consent service, starts the
// SDK, and loads, shows and reloads the interstitial, the rewarded
// interstitial, the app-open advert and one or two banners for the ad policy
// (ShowAdsController), which alone decides whether an advert may show.
//
// Rules callers rely on:
//  - One load in flight per format: an availability test that finds no ready
//    advert starts a load only when none is under way, so a caller that asks
//    every frame does not throw away the load in flight.
//  - A shown advert pays its reward through the wallet at most once, on the
//    main thread, whatever number of earned-reward and close callbacks the
//    network sends; an advert that failed to show pays nothing.
//  - It stamps the policy's last-time fields only when it actually shows.
//  - SDK callbacks are moved to the main thread before they touch state.
//  - Ad unit ids and the app id are editor values; none is in code.
#pragma once

#include "engine/base/Event.h"
#include "engine/sdk/MobileAdsSdk.h"
#include "game/ads/AdEvents.h"
#include "game/ads/AdFreeze.h"
#include "game/ads/ShowAdsController.h"
#include "game/util/Singleton.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korveld {

enum class BannerSize {
    Banner = 0,
    AdaptiveBanner = 1,
    AdaptiveHalfCenter = 2,
    MediumRectangle = 3,
    IABBanner = 4,
    Leaderboard = 5
};
KORVELD_ENUM_NAMES(BannerSize, {BannerSize::Banner, "Banner"}, {BannerSize::AdaptiveBanner, "AdaptiveBanner"},
                   {BannerSize::AdaptiveHalfCenter, "AdaptiveHalfCenter"},
                   {BannerSize::MediumRectangle, "MediumRectangle"}, {BannerSize::IABBanner, "IABBanner"},
                   {BannerSize::Leaderboard, "Leaderboard"})
KORVELD_ENUM_NAMES(AdPosition, {AdPosition::Top, "Top"}, {AdPosition::Bottom, "Bottom"},
                   {AdPosition::TopLeft, "TopLeft"}, {AdPosition::TopRight, "TopRight"},
                   {AdPosition::BottomLeft, "BottomLeft"}, {AdPosition::BottomRight, "BottomRight"},
                   {AdPosition::Center, "Center"})

// A banner size as the SDK takes it: density-independent width and height.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Standard() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    static AdSize IABBanner() { return {468, 60}; }
    static AdSize Leaderboard() { return {728, 90}; }
    static constexpr int kFullWidth = -1;
    // The landscape anchored adaptive size for a width in dp (kFullWidth: the screen's).
    static AdSize LandscapeAnchoredAdaptive(int widthDp);
};

class AdmobAdsController : public Singleton<AdmobAdsController> {
public:
    std::string _appId;
    std::string appOpenAd_id;
    uint64_t bannerView = 0;  // the first banner on the SDK's screen; 0 none
    std::string _bannerID;
    AdSize adSize = AdSize::Standard();
    AdPosition adPosition = AdPosition::TopRight;
    uint64_t bannerView_2 = 0;
    std::string _bannerID_2;
    AdSize adSize_2 = AdSize::Standard();
    AdPosition adPosition_2 = AdPosition::TopLeft;
    BannerSize adSize_InSingleMode = BannerSize::AdaptiveHalfCenter;
    AdPosition adPosition_InSingleMode = AdPosition::Top;
    float screenPercentage = 55;  // percent of the screen width for AdaptiveHalfCenter
    std::string _interstitialID;
    std::string _rewarded_interstitialID;
    std::shared_ptr<FullScreenAd> interstitialAd;
    std::shared_ptr<FullScreenAd> rewardedInterstitialAd;
    Event<> OnInterstitialAdClosedEvent;
    Event<> OnInterstitialAdLoadedEvent;
    Event<> OnRewardedInterstitialAdClosedEvent;
    Event<> OnRewardedInterstitialAdLoadedEvent;
    std::vector<std::string> TestDeviceIds = {"SIMULATOR"};  // the hashed test device is an editor value
    double TIMEOUT = 4 * 3600;                               // seconds a loaded app-open advert may wait to show
    double _expireTime = 0;                                  // world real time when the app-open advert expires
    std::shared_ptr<FullScreenAd> _appOpenAd;

    // Main thread, for the revenue and shown-ad reporters.
    Event<const AdPaidEvent&> onAdPaid;
    Event<const AdImpressionEvent&> onAdImpression;

    // Unset: not started or failed; false: under way; true: done. One per world.
    static std::optional<bool>& isAdmobInitialized();
    BannerCountType bannerCountType() const;
    const std::shared_ptr<FullScreenAd>& InterstitialAd() const { return interstitialAd; }

    bool IsInterstitialAdAvailable();
    void ShowInterstitialAd();
    bool IsRewardedInterstitialAdAvailable();
    void ShowRewardedInterstitialAd();
    void LoadAppOpenAd();
    bool IsAppOpenReadyToShow();
    void ShowAppOpenAd();
    void ShowAppOpenAdInvoke();
    void ShowFirstAppOpen();
    void RequestBannerAd();
    void RequestBannerAdSafeNullCheck();
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();
    void DestroyAd();
    void DestroyInterstitialAd();
    void DestroyRewardedInterstitialAd();
    void LogResponseInfo();
    static bool IsInternetAvailable();
    // The banner's height in screen pixels as the SDK reports it; 0 without one.
    int BannerHeightPixels(uint64_t banner) const;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(ComponentType<AdmobAdsController>& t);

private:
    struct ShowState;
    void GatherConsent();
    void OnConsentGathered(const std::string& error);
    void InitializeSdk();
    void LoadInterstitial();
    void LoadRewardedInterstitial();
    // The log texts of one full-screen format's loads.
    struct LoadTexts {
        const char* name;  // in the decision log: "AdMob interstitial"
        std::string failed, loaded;
    };
    // One load of a full-screen format: `*loading` is set while it is in
    // flight; the answer comes back on the main thread, a failure is logged
    // with the network's error, and a loaded advert goes to `loaded`.
    void LoadFullScreen(AdFormat format, const std::string& unit, bool* loading, const LoadTexts& texts,
                        std::function<void(const std::shared_ptr<FullScreenAd>&)> loaded);
    void Watch(const std::shared_ptr<FullScreenAd>& ad, const std::shared_ptr<ShowState>& state);
    void PayOnce(const std::shared_ptr<ShowState>& state, const char* why);
    void OnInterstitialClosed(const std::shared_ptr<ShowState>& state);
    void OnRewardedInterstitialClosed();
    uint64_t CreateBanner(const std::string& unit, AdSize size, AdPosition position, bool first);
    void Post(std::function<void()> work);
    // Wraps a callback handed to the SDK: it does nothing once this adapter is
    // destroyed. The stand-in runs its callbacks only while the main thread
    // waits for them at the end of a frame, so the test never races.
    template <class F>
    auto Guard(F fn) {
        return [alive = alive_, fn = std::move(fn)](auto&&... args) {
            if (*alive) fn(std::forward<decltype(args)>(args)...);
        };
    }
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<ShowState> interstitialState_, rewardedState_, appOpenState_;
    std::shared_ptr<ActionQueue> queue_;
    Ref<AdmobAdsController> self_;
    bool interstitialLoading_ = false, rewardedLoading_ = false, appOpenLoading_ = false;
    AdFreezeHold consentFreeze_, adFreeze_;
    bool sdkHandlersSubscribed_ = false;
};

}  // namespace korveld
