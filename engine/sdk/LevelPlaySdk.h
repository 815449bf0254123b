// Stand-in for the LevelPlay mediation SDK in one world: start with an app
// key, one interstitial and one rewarded video held inside the SDK (load,
// ready test, show), a banner, and the SDK-wide events with their ad
// information and impression data. Events arrive on the worker thread unless
// the run's settings say otherwise (AdSdkRuntime).
#pragma once

#include "engine/core/World.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "engine/sdk/SdkEvent.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace korveld {

struct LevelPlayAdInfo {
    std::string adUnit;  // "interstitial", "rewarded_video", "banner"
    std::string adNetwork = "levelplay_standin";
    std::string instanceName = "Default";
    std::optional<double> revenue;  // currency units, when the network reports one
};

struct LevelPlayImpressionData {
    std::string adUnit, adNetwork = "levelplay_standin", instanceName = "Default", placement = "DefaultPlacement";
    std::string country = "XX", precision = "estimated";
    double revenue = 0;  // currency units for this impression
    int64_t revenueMicros = 0;
    std::string currency;
};

class LevelPlaySdk : public Service {
public:
    SdkEvent<> OnInitCompleted;
    SdkEvent<LevelPlayImpressionData> OnImpressionDataReady;

    SdkEvent<LevelPlayAdInfo> OnInterstitialReady;
    SdkEvent<std::string> OnInterstitialLoadFailed;
    SdkEvent<LevelPlayAdInfo> OnInterstitialOpened, OnInterstitialClicked, OnInterstitialShowSucceeded,
        OnInterstitialClosed;
    SdkEvent<std::string, LevelPlayAdInfo> OnInterstitialShowFailed;

    SdkEvent<LevelPlayAdInfo> OnRewardedOpened, OnRewardedClosed, OnRewardedAvailable, OnRewardedClicked;
    SdkEvent<> OnRewardedUnavailable;
    SdkEvent<std::string, LevelPlayAdInfo> OnRewardedShowFailed;
    SdkEvent<std::string, LevelPlayAdInfo> OnRewarded;  // placement, ad information

    SdkEvent<LevelPlayAdInfo> OnBannerLoaded, OnBannerClicked, OnBannerScreenPresented, OnBannerScreenDismissed,
        OnBannerLeftApplication;
    SdkEvent<std::string> OnBannerLoadFailed;

    void SetClientSideCallbacks(bool on) { clientSideCallbacks_ = on; }
    std::string GetAdvertiserId() const { return "00000000-0000-0000-0000-000000000000"; }
    void ValidateIntegration() const;
    static std::string PluginVersion() { return "8.0.0-standin"; }

    // Starts the SDK; OnInitCompleted follows after the configured latency.
    // An empty app key is refused (logged), as the SDK does.
    void Init(const std::string& appKey);
    bool started() const { return started_; }

    void LoadInterstitial();
    bool IsInterstitialReady();
    void ShowInterstitial();
    void LoadRewardedVideo();
    bool IsRewardedVideoAvailable();
    void ShowRewardedVideo();

    void LoadBanner(AdPosition position);
    void DisplayBanner();
    void HideBanner();
    void DestroyBanner();
    uint64_t bannerId() const { return bannerId_; }

    void OnApplicationPause(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    static AdSdkRuntime& Runtime() { return WorldService<AdSdkRuntime>(); }

private:
    void Wire(const std::shared_ptr<FullScreenAd>& ad, bool rewarded);
    bool clientSideCallbacks_ = false, started_ = false, paused_ = false;
    std::mutex mutex_;  // the held adverts are set on the worker and read on the main thread
    std::shared_ptr<FullScreenAd> interstitial_, rewarded_;
    uint64_t bannerId_ = 0;
};

}  // namespace korveld
