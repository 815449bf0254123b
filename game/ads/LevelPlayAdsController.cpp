/*
 * Drives the LevelPlay SDK from start-up to reward payment. Start waits for consent and calls
 * Init; the completion event sets isLevelPlayInitialized and notifies the ad policy, and
 * InitializeAllAds then registers the handlers and loads the first adverts. Handlers that touch
 * state go through Guard and Post, so their work runs from the main-thread queue. Both full-screen
 * formats follow one loop: the availability test loads when nothing is ready or loading, a show
 * creates a ShowState, stamps the policy and holds the freeze, and the closed or failed event
 * releases the freeze and tests availability again.
 */
#include "game/ads/LevelPlayAdsController.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/Time.h"
#include "game/ads/AdDecisionLog.h"
#include "game/ads/AdsReachability.h"
#include "game/ads/RewardOnce.h"
#include "game/ads/ShowAdsController.h"
#include "game/services/AdConsentController.h"
#include "game/util/SequenceExtensions.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(LevelPlayAdsController);
KORVELD_COMPONENT(LevelPlayAdvanceAdsController);

// [SECTION] index: start-up, interstitial, rewarded video, banner

namespace {
LevelPlaySdk& TheLevelPlay() { return WorldService<LevelPlaySdk>(); }
// This adapter writes to the system log directly.
void SystemLog(const std::string& line) { Log::Info("LevelPlay: " + line); }
}  // namespace

bool LevelPlayAdsController::IsInternetAvailable() { return AdsReachability::Online(); }

// Queues work for the main thread and tests the reference only when the item runs, so work queued
// shortly before the adapter is destroyed is dropped. That is why callers may capture this in
// their work.
void LevelPlayAdsController::Post(std::function<void()> work) {
    Ref<LevelPlayAdsController> self = self_;
    queue_->Enqueue([self, work = std::move(work)] {
        if (self) work();
    });
}

// Writes the current time into the policy's last-shown field for this kind of advert, and keeps
// the field's address and old value for Unstamp. Without a policy the address stays null and there
// is nothing to undo.
void LevelPlayAdsController::Stamp(ShowState& state, bool rewarded) {
    ShowAdsController* policy = ShowAdsController::Instance();
    if (!policy) return;
    state.stamp = rewarded ? &policy->lastTimeRewardedInterstitialAdCalled : &policy->lastTimeInterstitialAdCalled;
    // The old value has to be saved before the write below. If the field holds 120 and a show at
    // 200 fails, Unstamp puts 120 back.
    state.stampBefore = *state.stamp;
    *state.stamp = static_cast<float>(Time::time());
}

// The address points into the policy object, so it is used only while a policy exists. Setting it
// to null afterwards makes a second call for the same show do nothing.
void LevelPlayAdsController::Unstamp(ShowState& state) {
    if (state.stamp && ShowAdsController::Instance()) *state.stamp = state.stampBefore;
    state.stamp = nullptr;
}

// [SECTION] start-up

void LevelPlayAdsController::Awake() {
    Singleton<LevelPlayAdsController>::Awake();
    // Post needs both the queue and the reference, so they are set here, ahead of the
    // subscriptions made in OnEnable.
    queue_ = MainThreadDispatcher::Queue();
    self_ = this;
}

void LevelPlayAdsController::OnEnable() {
    // Being enabled again must not subscribe a second time, and a duplicate of the singleton must
    // not subscribe at all.
    if (sdkSubscribed_ || Instance() != this) return;
    sdkSubscribed_ = true;
    TheLevelPlay().OnInitCompleted += Guard([this] {
        Post([this] {
            // Set before the policy is called, because InitializeAllAds and the availability tests
            // refuse to work while it is false.
            isLevelPlayInitialized = true;
            SystemLog("initialisation completed");
            AdDecisionLog::Of().Event("LevelPlay: initialised");
            if (ShowAdsController* policy = ShowAdsController::Instance()) policy->InitialAdsCallForAllNetworks();
        });
    });
    TheLevelPlay().OnImpressionDataReady += Guard([this](const LevelPlayImpressionData& data) {
        // Only the values the reports need cross to the main thread; the
        // revenue stays the SDK's double, unrounded.
        AdPaidEvent paid;
        paid.network = "LevelPlay";
        paid.adUnit = data.adUnit;
        paid.format = "impression";
        paid.valueMicros = data.revenueMicros;
        paid.revenue = data.revenue;
        paid.currency = data.currency;
        paid.precision = data.precision;
        paid.adSourceName = data.adNetwork;
        paid.instanceName = data.instanceName;
        // The queued work owns its copy of the values, since it may run after the callback and its
        // data reference are gone.
        Post([this, paid = std::move(paid)] {
            SystemLog("impression data: " + paid.adUnit + " " + std::to_string(paid.revenue));
            AdDecisionLog::Of().Revenue("LevelPlay", paid.valueMicros, paid.currency);
            onAdPaid.Invoke(paid);
        });
    });
}

void LevelPlayAdsController::Start() {
    if (Instance() != this || started_) return;
    started_ = true;
    TheLevelPlay().SetClientSideCallbacks(true);
    (void)TheLevelPlay().GetAdvertiserId();
    TheLevelPlay().ValidateIntegration();
    SystemLog("plug-in version " + LevelPlaySdk::PluginVersion());
    SequenceExtensions* delayed = SequenceExtensions::Instance();
    if (!delayed) {
        Log::Error(
            "LevelPlay: no SequenceExtensions in the scenes to wait for consent; the SDK starts when consent "
            "already allows ads");
        // Consent is tested just once on this path; nothing here waits for a later change.
        if (AdConsentController::ConsentTaken()) StartSdk();
        return;
    }
    // The wait may outlast this object, so the callback holds a reference it can test instead of a
    // bare this.
    Ref<LevelPlayAdsController> self = this;
    delayed->WaitUntilConsentIsTaken(&AdConsentController::ConsentTaken, [self] {
        if (self) self->StartSdk();
    });
}

// Init reports back through OnInitCompleted. No advert is requested here.
void LevelPlayAdsController::StartSdk() {
    AdDecisionLog::Of().Event("LevelPlay: consent allows ads, the SDK starts");
    TheLevelPlay().Init(appKey);
}

// May be called repeatedly. A call that comes before the SDK is ready, before the remote settings
// are applied or without a policy returns with the flag still false, so a later call can do the
// work. Once the flag is set, further calls do nothing.
void LevelPlayAdsController::InitializeAllAds() {
    if (isLocallyInitializedFlag || !isLevelPlayInitialized) return;
    try {
        if (!ShowAdsController::RemoteSettingsApplied()) return;
        ShowAdsController* policy = ShowAdsController::Instance();
        if (!policy) return;
        // A format switched off here is not set up now, but its Load method still sets it up on
        // first use.
        if (policy->showInterstitialAdsFlag) InitializeInterstitialAds();
        if (policy->showRewardedAdsFlag) InitializeRewardedAds();
        // Set last, so that an exception above leaves it false and the next call tries again.
        isLocallyInitializedFlag = true;
    } catch (const std::exception& e) {
        Log::Error(std::string("LevelPlay: InitializeAllAds failed: ") + e.what());
    }
}

void LevelPlayAdsController::OnApplicationPause(bool paused) {
    SystemLog(std::string("application paused: ") + (paused ? "true" : "false"));
    TheLevelPlay().OnApplicationPause(paused);
}

// The SDK still holds the handlers registered earlier; clearing the alive flag turns the guarded
// ones into no-ops. The freeze is released in case the adapter goes away while an advert is open.
void LevelPlayAdsController::OnDestroy() {
    Singleton<LevelPlayAdsController>::OnDestroy();
    *alive_ = false;
    adFreeze_.Release();
}

void LevelPlayAdsController::PayOnce(const char* why, const std::shared_ptr<ShowState>& state) {
    // Used when there is no show state: the call below then passes shown as false and this local
    // as the paid flag. With a state, the flag lives in the ShowState, so repeated callbacks for
    // one show share it.
    bool nothing = false;
    PayRewardOnce(state && state->shown, state && state->failed, state ? state->rewardPaid : nothing, "LevelPlay", why);
}

void LevelPlayAdsController::Loaded(const char* systemLine, const char* format, int& retryAttempt, bool& inProgress) {
    SystemLog(systemLine);
    AdDecisionLog::Of().Event(std::string("LevelPlay ") + format + ": loaded");
    retryAttempt = 0;
    inProgress = false;
}

// The exponent is capped at 6: attempt 3 waits 8 seconds, while attempt 7 uses min(6, 7) = 6 and
// waits 64. Callers raise the count first, so the shortest wait is 2 seconds.
float LevelPlayAdsController::BackOffSeconds(int retryAttempt) {
    return static_cast<float>(std::pow(2.0, std::min(6, retryAttempt)));
}

// [SECTION] interstitial

void LevelPlayAdsController::InitializeInterstitialAds() {
    // Must be set before the load at the end, because LoadInterstitial calls this method while the
    // flag is false and the two would call each other without end.
    interstitialInitializedLocally = true;
    // Handlers are registered once; the SDK's events are process-wide and a
    // second registration would run every handler twice.
    if (!interstitialHandlers_) {
        interstitialHandlers_ = true;
        TheLevelPlay().OnInterstitialReady += Guard([this](LevelPlayAdInfo) {
            Post([this] {
                Loaded("interstitial ready", "interstitial", interstitialRetryAttempt, isInterstitialInProgress);
            });
        });
        TheLevelPlay().OnInterstitialLoadFailed += Guard([this](std::string error) {
            Post([this, error] {
                SystemLog("interstitial load failed: " + error);
                AdDecisionLog::Of().Event("LevelPlay interstitial: load failed: " + error);
                // Failures 1 to 4 in a row schedule a new test after 2, 4, 8 and 16 seconds. The
                // fifth returns with the in-progress flag still set, which keeps the availability
                // test from loading. A successful load resets the count.
                ++interstitialRetryAttempt;
                if (interstitialRetryAttempt > 4) return;  // gives up: no load until a later event clears the flag
                isInterstitialInProgress = false;
                // The retry goes through the availability test and not straight to a load, so it
                // requests nothing when the device is offline or an advert is already waiting.
                Invoke([this] { IsInterstitialAdAvailable(); }, BackOffSeconds(interstitialRetryAttempt));
            });
        });
        TheLevelPlay().OnInterstitialOpened += Guard([this](LevelPlayAdInfo) {
            Post([this] {
                // A local copy keeps this show's state alive and unchanged even if a listener
                // below starts another show.
                auto state = interstitialShow_;
                const bool rewarded = state && state->rewardedCall;
                SystemLog("interstitial opened");
                onAdImpression.Invoke(
                    AdImpressionEvent{"LevelPlay", "interstitial",
                                      rewarded ? "mediated_interstitial_adrewarded" : "mediated_interstitial"});
                // An interstitial shown as a reward pays when it opens.
                if (rewarded) PayOnce("LevelPlay interstitial opened as a reward", state);
            });
        });
        // These two only write a log line and use no adapter state, so they need neither Guard nor
        // Post.
        TheLevelPlay().OnInterstitialClicked += [](LevelPlayAdInfo) { SystemLog("interstitial clicked"); };
        TheLevelPlay().OnInterstitialShowSucceeded += [](LevelPlayAdInfo) { SystemLog("interstitial show succeeded"); };
        TheLevelPlay().OnInterstitialShowFailed += Guard([this](std::string error, LevelPlayAdInfo) {
            Post([this, error] {
                SystemLog("interstitial show failed: " + error);
                AdDecisionLog::Of().Event("LevelPlay interstitial: failed to show: " + error);
                if (interstitialShow_) {
                    // Marks the show as failed so that it cannot pay, and returns the policy's
                    // former time so that it does not count as shown.
                    interstitialShow_->failed = true;
                    Unstamp(*interstitialShow_);
                }
                adFreeze_.Release();
                isInterstitialInProgress = false;
                IsInterstitialAdAvailable();
            });
        });
        TheLevelPlay().OnInterstitialClosed += Guard([this](LevelPlayAdInfo) {
            Post([this] {
                SystemLog("Interstitial dismissed");
                AdDecisionLog::Of().Event("LevelPlay interstitial: closed");
                adFreeze_.Release();
                // Cleared before the test below, which loads the next advert only while this is
                // false.
                isInterstitialInProgress = false;
                IsInterstitialAdAvailable();
            });
        });
    }
    // Skips the request when an earlier call already has a load running.
    if (!isInterstitialInProgress) LoadInterstitial();
}

void LevelPlayAdsController::LoadInterstitial() {
    // First use goes through the set-up, which registers the handlers and then calls this method
    // again for the actual load.
    if (!interstitialInitializedLocally) {
        InitializeInterstitialAds();
        return;
    }
    // Set before the request, so it cannot overwrite the cleared value that a result event leaves.
    isInterstitialInProgress = true;
    AdDecisionLog::Of().Event("LevelPlay interstitial: load started");
    TheLevelPlay().LoadInterstitial();
}

// More than a query: when the device is online, the SDK is ready and no advert is waiting or
// loading, it starts a load and returns false. Callers can simply ask again later.
bool LevelPlayAdsController::IsInterstitialAdAvailable() {
    if (!IsInternetAvailable() || !isLevelPlayInitialized) return false;
    if (TheLevelPlay().IsInterstitialReady()) return true;
    if (!isInterstitialInProgress) LoadInterstitial();
    return false;
}

void LevelPlayAdsController::ShowInterstitialAd() {
    // If no advert is ready the show is dropped, but this test may have started a load for the
    // next attempt.
    if (!IsInterstitialAdAvailable()) return;
    ShowAdsController* policy = ShowAdsController::Instance();
    // Each show gets its own state, so the paid and failed marks of an earlier one cannot affect
    // it.
    interstitialShow_ = std::make_shared<ShowState>();
    interstitialShow_->shown = true;
    // Read now and stored, because the opened event comes later, when the policy's flag may
    // describe another call.
    interstitialShow_->rewardedCall = policy && policy->isCurrentCallIsRewardedCall;
    // The stamp and the freeze are in place before the SDK is asked to show, since the failure
    // handler undoes both.
    Stamp(*interstitialShow_, interstitialShow_->rewardedCall);
    adFreeze_ = HoldAdFreeze("levelplay interstitial");
    TheLevelPlay().ShowInterstitial();
}

// [SECTION] rewarded video

void LevelPlayAdsController::InitializeRewardedAds() {
    if (rewardedInitializedLocally) return;
    // As with interstitials, set before the load, which would otherwise call back into this
    // method.
    rewardedInitializedLocally = true;
    if (!rewardedHandlers_) {
        rewardedHandlers_ = true;
        TheLevelPlay().OnRewardedAvailable += Guard([this](LevelPlayAdInfo) {
            Post([this] {
                Loaded("rewarded video available", "rewarded video", rewardedRetryAttempt, isRewardedInProgress);
            });
        });
        TheLevelPlay().OnRewardedUnavailable += Guard([this] {
            Post([this] {
                SystemLog("rewarded video unavailable");
                AdDecisionLog::Of().Event("LevelPlay rewarded video: unavailable");
                try {
                    // Rewarded videos have no limit on attempts: the wait grows to 64 seconds and
                    // stays there until a video becomes available and resets the count.
                    ++rewardedRetryAttempt;
                    // Cleared at once and not after the wait, so a caller asking in the meantime
                    // can start a load early.
                    isRewardedInProgress = false;
                    Invoke([this] { IsRewardedAdAvailable(); }, BackOffSeconds(rewardedRetryAttempt));
                } catch (const std::exception& e) {
                    Log::Error(std::string("LevelPlay: rewarded retry failed: ") + e.what());
                }
            });
        });
        TheLevelPlay().OnRewardedOpened += [](LevelPlayAdInfo) { SystemLog("rewarded video opened"); };
        TheLevelPlay().OnRewardedClicked += [](LevelPlayAdInfo) { SystemLog("rewarded video clicked"); };
        TheLevelPlay().OnRewarded += Guard([this](std::string placement, LevelPlayAdInfo) {
            SystemLog("rewarded video rewarded at " + placement);
            SystemLog("Rewarded ad received reward");
            Post([this] {
                // Closing does not reset rewardedShow_, so a reward that arrives after the closed
                // event still finds its show.
                PayOnce("LevelPlay reward", rewardedShow_);
                onAdImpression.Invoke(AdImpressionEvent{"LevelPlay", "rewarded_video", "mediated_rewarded"});
            });
        });
        TheLevelPlay().OnRewardedClosed += Guard([this](LevelPlayAdInfo) {
            Post([this] {
                SystemLog("rewarded video closed");
                AdDecisionLog::Of().Event("LevelPlay rewarded video: closed");
                adFreeze_.Release();
                IsRewardedAdAvailable();
            });
        });
        TheLevelPlay().OnRewardedShowFailed += Guard([this](std::string error, LevelPlayAdInfo) {
            Post([this, error] {
                SystemLog("rewarded video show failed: " + error);
                AdDecisionLog::Of().Event("LevelPlay rewarded video: failed to show: " + error);
                if (rewardedShow_) {
                    // A reward callback that still arrives for this show finds the mark and pays
                    // nothing.
                    rewardedShow_->failed = true;
                    Unstamp(*rewardedShow_);
                }
                adFreeze_.Release();
                IsRewardedAdAvailable();
            });
        });
    }
    if (!isRewardedInProgress) LoadRewardedAd();
}

void LevelPlayAdsController::LoadRewardedAd() {
    if (!rewardedInitializedLocally) {
        InitializeRewardedAds();
        return;
    }
    isRewardedInProgress = true;
    AdDecisionLog::Of().Event("LevelPlay rewarded video: load started");
    TheLevelPlay().LoadRewardedVideo();
}

bool LevelPlayAdsController::IsRewardedAdAvailable() {
    if (!IsInternetAvailable() || !isLevelPlayInitialized) return false;
    if (TheLevelPlay().IsRewardedVideoAvailable()) return true;
    if (!isRewardedInProgress) LoadRewardedAd();
    return false;
}

void LevelPlayAdsController::ShowRewardedAd() {
    if (!IsRewardedAdAvailable()) return;
    rewardedShow_ = std::make_shared<ShowState>();
    rewardedShow_->shown = true;
    // Uses the rewarded stamp in every case, whereas an interstitial chooses the stamp by the kind
    // of call.
    Stamp(*rewardedShow_, true);
    adFreeze_ = HoldAdFreeze("levelplay rewarded video");
    TheLevelPlay().ShowRewardedVideo();
}

// [SECTION] banner

void LevelPlayAdsController::RequestBannerAd() {
    if (!IsInternetAvailable()) return;
    TheLevelPlay().LoadBanner(AdPosition::Top);
    if (bannerHandlers_) return;  // the SDK's banner events are process-wide: one set of handlers
    bannerHandlers_ = true;
    TheLevelPlay().OnBannerLoaded += [](LevelPlayAdInfo) { SystemLog("banner loaded"); };
    TheLevelPlay().OnBannerLoadFailed += [](std::string error) { SystemLog("banner load failed: " + error); };
    TheLevelPlay().OnBannerClicked += [](LevelPlayAdInfo) { SystemLog("banner clicked"); };
    TheLevelPlay().OnBannerScreenDismissed += [](LevelPlayAdInfo) { SystemLog("banner screen dismissed"); };
    TheLevelPlay().OnBannerLeftApplication += [](LevelPlayAdInfo) { SystemLog("banner left application"); };
    TheLevelPlay().OnBannerScreenPresented += Guard([this](LevelPlayAdInfo info) {
        Post([this, info] {
            SystemLog("banner screen presented");
            // Revenue is optional here; without it neither the revenue record nor the impression
            // event is made.
            if (info.revenue) {
                // Converts to millionths, so 0.0125 becomes 12500. Rounding matters because a
                // product that lands just under a whole number would lose one unit if it were cut
                // off.
                const auto micros = static_cast<int64_t>(std::llround(*info.revenue * 1e6));
                AdDecisionLog::Of().Revenue("LevelPlay", micros, "USD");
                onAdImpression.Invoke(AdImpressionEvent{"LevelPlay", "banner", "_first"});
            }
        });
    });
}

void LevelPlayAdsController::ShowBannerAd() { TheLevelPlay().DisplayBanner(); }
void LevelPlayAdsController::HideBannerAd() { TheLevelPlay().HideBanner(); }
void LevelPlayAdsController::DestroyBannerAd() { TheLevelPlay().DestroyBanner(); }

void LevelPlayAdsController::Describe(ComponentType<LevelPlayAdsController>& t) {
    // The app key is the one field listed; the public flags and counters are run-time state that
    // starts from the header's defaults.
    t.Field("appKey", &LevelPlayAdsController::appKey)
        .Operation("ShowInterstitialAd", &LevelPlayAdsController::ShowInterstitialAd)
        .Operation("ShowRewardedAd", &LevelPlayAdsController::ShowRewardedAd)
        .Operation("RequestBannerAd", &LevelPlayAdsController::RequestBannerAd);
}

}  // namespace korveld
