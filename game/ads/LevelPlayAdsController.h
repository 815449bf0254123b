// The LevelPlay adapter: starts the mediation SDK once consent allows ad
// requests, loads and shows interstitials and rewarded videos with a retry
// back-off, serves the mediated banner, pays rewards through the wallet and
// raises paid and impression events. Whether an advert may show is the ad
// policy's (ShowAdsController) decision.
//
// Rules callers rely on:
//  - Every SDK event is moved to the main thread before it touches state.
//  - A shown advert pays at most once, whatever number of reward callbacks
//    arrive; an advert that failed to show pays nothing.
//  - The last-shown stamps are written only for an advert actually shown: a
//    show that fails puts the stamp back.
//  - The app key is an editor value.
#pragma once

#include "engine/base/Event.h"
#include "engine/sdk/LevelPlaySdk.h"
#include "game/ads/AdEvents.h"
#include "game/ads/AdFreeze.h"
#include "game/util/Singleton.h"

#include <memory>
#include <string>

namespace korveld {

class ActionQueue;

class LevelPlayAdsController : public Singleton<LevelPlayAdsController> {
public:
    std::string appKey;
    bool isInterstitialInProgress = false;
    bool isRewardedInProgress = false;
    bool isLevelPlayInitialized = false;
    bool isLocallyInitializedFlag = false;
    int interstitialRetryAttempt = 0;
    bool interstitialInitializedLocally = false;
    int rewardedRetryAttempt = 0;
    bool rewardedInitializedLocally = false;

    Event<const AdPaidEvent&> onAdPaid;
    Event<const AdImpressionEvent&> onAdImpression;

    bool IsInitialized() const { return isLevelPlayInitialized; }
    void InitializeAllAds();
    bool IsInterstitialAdAvailable();
    void ShowInterstitialAd();
    void LoadInterstitial();
    bool IsRewardedAdAvailable();
    void ShowRewardedAd();
    void LoadRewardedAd();
    void RequestBannerAd();
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();
    static bool IsInternetAvailable();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(ComponentType<LevelPlayAdsController>& t);

private:
    struct ShowState {
        bool shown = false, failed = false, rewardPaid = false, rewardedCall = false;
        float stampBefore = 0;
        float* stamp = nullptr;
    };
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void StartSdk();
    void PayOnce(const char* why, const std::shared_ptr<ShowState>& state);
    // A format's advert is ready: its back-off starts over and a later test may load again.
    void Loaded(const char* systemLine, const char* format, int& retryAttempt, bool& inProgress);
    // Seconds before the next load after `retryAttempt` failures: 2, 4, 8, ... up to 64.
    static float BackOffSeconds(int retryAttempt);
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
    void Stamp(ShowState& state, bool rewarded);
    void Unstamp(ShowState& state);
    std::shared_ptr<ActionQueue> queue_;
    Ref<LevelPlayAdsController> self_;
    bool sdkSubscribed_ = false, interstitialHandlers_ = false, rewardedHandlers_ = false, bannerHandlers_ = false;
    bool started_ = false;
    std::shared_ptr<ShowState> interstitialShow_, rewardedShow_;
    AdFreezeHold adFreeze_;
};

// A second LevelPlay singleton kept by the scenes; it has no behaviour of its own.
class LevelPlayAdvanceAdsController : public Singleton<LevelPlayAdvanceAdsController> {
public:
    static void Describe(ComponentType<LevelPlayAdvanceAdsController>&) {}
};

}  // namespace korveld
