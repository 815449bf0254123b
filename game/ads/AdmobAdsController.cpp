/*
 * Runs AdMob for the ad layer: settles consent, starts the SDK, then loads, shows and replaces
 * full-screen adverts and banners. SDK callbacks go through Post to the main-thread queue before
 * they touch fields, the log or the policy. A full-screen load hands its advert to a callback of
 * its format, which makes a fresh ShowState and gives both to Watch for payments, failures and
 * rewards. Showing stamps the policy's time field and takes adFreeze_; closing or failing releases
 * it. Awake must come before the first Post, because it sets the queue and the handle that Post
 * copies.
 */
#include "game/ads/AdmobAdsController.h"

#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/sequence/Sequence.h"
#include "game/ads/AdDecisionLog.h"
#include "game/ads/AdsReachability.h"
#include "game/ads/AdsRunState.h"
#include "game/ads/RewardOnce.h"
#include "game/services/AdConsentController.h"
#include "game/util/DebugExtensions.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(AdmobAdsController);

// [SECTION] index: state, start and consent, interstitial, rewarded interstitial, app-open, banners

struct AdmobAdsController::ShowState {
    // One ShowState belongs to one loaded advert, not to the controller. Callbacks hold their own
    // shared pointer to it, so a reload that replaces the controller's field cannot mix the
    // outcomes of two adverts.
    bool shown = false;
    bool failed = false;
    bool rewardPaid = false;
    bool rewardedCall = false;  // an interstitial shown as a reward
    float stampBefore = 0;      // the stamp the show replaced, put back when the show fails
    // Points at the policy's time field that this show overwrote, so the policy must still exist
    // when a failure writes through it. It stays null when there was no policy at the time of the
    // show, and then nothing is put back.
    float* stamp = nullptr;
};

namespace {
AdSdkRuntime& Runtime() { return WorldService<AdSdkRuntime>(); }
MobileAdsSdk& TheMobileAds() { return WorldService<MobileAdsSdk>(); }
std::string Paid(const char* what, const AdValue& v) {
    return std::string(what) + " paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".";
}
// Any name other than these three, an empty one included, becomes Unknown, which Allows likewise
// does not accept.
ConsentStatus StatusNamed(const std::string& name) {
    if (name == "Obtained") return ConsentStatus::Obtained;
    if (name == "NotRequired") return ConsentStatus::NotRequired;
    if (name == "Required") return ConsentStatus::Required;
    return ConsentStatus::Unknown;
}
// The one test for whether the SDK may start and whether the consent form need not stop the game,
// so both decisions agree.
bool Allows(const std::string& status) { return status == "Obtained" || status == "NotRequired"; }
// The app-open advert's black cover and the advert behind it wait in real
// time: a game that stands still (the pause panel's time scale 0) must not
// hold the cover up over everything, with the advert never coming.
Sequence AdmobAfterRealSeconds(double seconds, std::function<void()> call) {
    co_await RealSeconds(seconds);
    call();
}
// Called after an app-open advert closes or fails: the cover stays for 2 more real seconds. The
// sequence is started on the policy, the same object the lambda calls. Without a policy no cover
// was raised, so there is nothing to hide.
void HideAppOpenCoverSoon() {
    if (ShowAdsController* policy = ShowAdsController::Instance())
        policy->StartSequence(AdmobAfterRealSeconds(2, [policy] { policy->HideBlackAppOpenCanvas(); }));
}
AdPaidEvent PaidEvent(const std::string& unit, const std::string& format, const AdValue& value,
                      const std::optional<AdResponseNames>& response) {
    AdPaidEvent paid;
    paid.network = "AdMob";
    paid.adUnit = unit;
    paid.format = format;
    paid.valueMicros = value.valueMicros;
    // Micros are millionths of a currency unit: 2500 micros become 0.0025.
    paid.revenue = static_cast<double>(value.valueMicros) / 1e6;
    paid.currency = value.currencyCode;
    paid.precision = value.precision;
    // Without a response hasResponseInfo keeps its default of false, which tells the listeners
    // that the advert was gone when the payment arrived.
    if (response) {
        paid.hasResponseInfo = true;
        paid.mediationAdapterClassName = response->mediationAdapterClassName;
        paid.adSourceName = response->adSourceInstanceName;
    }
    return paid;
}
}  // namespace

AdSize AdSize::LandscapeAnchoredAdaptive(int widthDp) {
    // Pixels divided by dpi are inches, and an inch has 160 dp: 2400 pixels at 400 dpi are 6
    // inches or 960 dp. An eighth of that is 120, which is clamped to 90; a width of 320 dp gives
    // 40, raised to 50.
    const int width = widthDp == kFullWidth ? static_cast<int>(Screen::width() / Screen::dpi() * 160) : widthDp;
    // Anchored adaptive banners are about an eighth of their width high, 50 to 90 dp.
    return {width, std::clamp(width / 8, 50, 90)};
}

// Three states: empty means not started or failed, false means the start is under way, true means
// ready. The value lives in a service of the world, so it outlasts this component and a later
// controller in the same world sees it.
std::optional<bool>& AdmobAdsController::isAdmobInitialized() { return WorldService<AdsRunState>().isAdmobInitialized; }

BannerCountType AdmobAdsController::bannerCountType() const {
    ShowAdsController* policy = ShowAdsController::Instance();
    // Without a policy the banner methods act as in dual mode.
    return policy ? policy->bannerCountType : BannerCountType::DualBanner;
}

bool AdmobAdsController::IsInternetAvailable() { return AdsReachability::Online(); }

void AdmobAdsController::Post(std::function<void()> work) {
    // May run on the SDK's worker: only the queue and a copy of the handle are touched here.
    Ref<AdmobAdsController> self = self_;
    // The handle is tested when the job runs, not when it is queued: if the controller has gone by
    // then, the work is dropped. That is what lets the queued lambdas use their captured this.
    queue_->Enqueue([self, work = std::move(work)] {
        if (self) work();
    });
}

// [SECTION] start and consent

void AdmobAdsController::Awake() {
    Singleton<AdmobAdsController>::Awake();
    // Fetched once here so that Post, which may run on a worker, needs no lookup of its own.
    queue_ = MainThreadDispatcher::Queue();
    self_ = this;
}

void AdmobAdsController::Start() {
    // A second controller that is not the singleton stops here, so the SDK is not configured and
    // started twice.
    if (Instance() != this) return;
    try {
        TheMobileAds().SetiOSAppPauseOnBackground(true);
        TheMobileAds().SetRaiseAdEventsOnMainThread(true);
        TheMobileAds().SetRequestConfiguration(TestDeviceIds);
        GatherConsent();
        // Consent settled in an earlier launch starts the SDK at once, without waiting for the
        // refresh. When the refresh answers, InitializeSdk is called again and returns early,
        // unless the first start has failed, in which case it tries once more.
        if (Allows(TheMobileAds().ConsentStatus())) InitializeSdk();
    } catch (const std::exception& e) {
        DebugExtensions::LogError(std::string("AdMob start failed: ") + e.what());
    }
}

void AdmobAdsController::GatherConsent() {
    DebugExtensions::Log("Google Mobile Ads gathering consent.");
    const std::string status = TheMobileAds().ConsentStatus();
    // Publishes the status known before the refresh, so the consent controller has a value while
    // the answer is awaited; OnConsentGathered replaces it.
    if (AdConsentController* consent = AdConsentController::Instance()) consent->SetStatus(StatusNamed(status));
    // The game waits only while the consent form can be on screen; a launch
    // whose consent is already settled refreshes it without stopping time.
    if (!Allows(status)) consentFreeze_ = HoldAdFreeze("admob consent");
    AdDecisionLog::Of().Event("AdMob: gathering consent (status " + status + ")");
    TheMobileAds().GatherConsent(Guard([this](std::string error) { Post([this, error] { OnConsentGathered(error); }); }));
}

void AdmobAdsController::OnConsentGathered(const std::string& error) {
    // The status is read afresh even when the refresh failed: consent that was settled earlier
    // still allows the start, and the error is only logged.
    const std::string status = TheMobileAds().ConsentStatus();
    if (!error.empty())
        DebugExtensions::LogError("Failed to gather consent with error: " + error);
    else
        DebugExtensions::Log("Google Mobile Ads consent updated: " + status);
    AdDecisionLog::Of().Event("AdMob: consent " + (error.empty() ? status : "failed: " + error));
    if (AdConsentController* consent = AdConsentController::Instance()) consent->SetStatus(StatusNamed(status));
    if (Allows(status)) InitializeSdk();
    // Reached for success and error alike, since a hold kept after a failed form would leave the
    // game standing still. When none was taken, because consent was already settled, the release
    // has no effect.
    consentFreeze_.Release();
}

void AdmobAdsController::InitializeSdk() {
    // Any value, false included, means a start is running or done. Setting false straight away
    // keeps a second call, made before the answer arrives, from initialising again.
    if (isAdmobInitialized().has_value()) return;
    isAdmobInitialized() = false;
    DebugExtensions::Log("Google Mobile Ads Initializing.");
    TheMobileAds().Initialize(Guard([this](std::optional<AdMobInitializationStatus> status) {
        Post([this, status] {
            if (!status) {
                DebugExtensions::LogError("Google Mobile Ads initialization failed.");
                AdDecisionLog::Of().Event("AdMob: initialisation failed");
                // Back to empty rather than false, so that a later InitializeSdk call may try
                // again.
                isAdmobInitialized().reset();
                return;
            }
            for (auto& [adapter, state] : status->adapterStates)
                DebugExtensions::Log("Adapter " + adapter + " is " + state);
            DebugExtensions::Log("Google Mobile Ads initialization complete.");
            AdDecisionLog::Of().Event("AdMob: initialised");
            // Must be true before the policy makes its first calls below, because the interstitial
            // and rewarded availability tests load nothing until then.
            isAdmobInitialized() = true;
            // A second subscription would run OnRewardedInterstitialClosed twice for each advert
            // and so report two impressions.
            if (!sdkHandlersSubscribed_) {
                sdkHandlersSubscribed_ = true;
                OnRewardedInterstitialAdClosedEvent.AddListener([this] { OnRewardedInterstitialClosed(); });
                OnInterstitialAdLoadedEvent.AddListener([] {});
                OnRewardedInterstitialAdLoadedEvent.AddListener([] {});
            }
            if (ShowAdsController* policy = ShowAdsController::Instance()) policy->InitialAdsCallForAllNetworks();
        });
    }));
}

void AdmobAdsController::OnApplicationPause(bool paused) {
    // The SDK's app-state notifier follows the app's lifecycle.
    TheMobileAds().NotifyAppState(paused ? AppState::Background : AppState::Foreground);
}

void AdmobAdsController::OnDestroy() {
    Singleton<AdmobAdsController>::OnDestroy();
    *alive_ = false;
    // A controller destroyed in the middle of an advert or of the consent form gives its holds
    // back here. The callback that would normally release them is dropped by Post once the
    // controller is gone.
    adFreeze_.Release();
    consentFreeze_.Release();
}

// [SECTION] shared by the full-screen formats

void AdmobAdsController::Watch(const std::shared_ptr<FullScreenAd>& ad, const std::shared_ptr<ShowState>& state) {
    // Unit and format are copied out now, because a payment may arrive when the advert itself no
    // longer exists and must still be reported under the right names.
    const std::string unit = ad->adUnit();
    const std::string format = ToString(ad->format());
    const char* paidText = ad->format() == AdFormat::AppOpen ? "App open ad" : "Interstitial ad";
    // Weak, because these handlers are stored on the advert itself: a shared pointer in them would
    // form a cycle and keep a replaced advert alive.
    std::weak_ptr<FullScreenAd> weak = ad;
    ad->OnAdPaid += Guard([this, weak, unit, format, paidText](AdValue value) {
        Post([this, weak, unit, format, paidText, value] {
            DebugExtensions::Log(Paid(paidText, value));
            // The advert may be gone by now (a later load replaced it): then
            // there is no response information to report with.
            auto held = weak.lock();
            // The revenue total grows whether or not the advert still exists; only the response
            // names in the event below depend on it.
            AdDecisionLog::Of().Revenue("AdMob", value.valueMicros, value.currencyCode);
            onAdPaid.Invoke(PaidEvent(unit, format, value, held ? std::optional(held->ResponseNames()) : std::nullopt));
        });
    });
    ad->OnAdFullScreenContentFailed += Guard([this, state, unit, format, weak](std::string error) {
        Post([this, state, format, error, weak] {
            // Recorded in the shared state, where PayOnce passes it on with the shown and paid
            // flags when a reward is due.
            state->failed = true;
            if (state->stamp) *state->stamp = state->stampBefore;  // nothing was shown: the spacing stays as it was
            adFreeze_.Release();
            AdDecisionLog::Of().Event("AdMob " + format + " failed to show: " + error);
            // An interstitial that failed to show is not offered again as ready:
            // the next availability test loads a fresh one, and until then the
            // other network may serve.
            const auto held = weak.lock();
            // Only the very advert that failed is dropped. If a newer one already sits in the
            // field, it stays; the test of held keeps an expired pointer from matching an empty
            // field.
            if (held && held == interstitialAd) interstitialAd.reset();
            if (held && held == rewardedInterstitialAd) rewardedInterstitialAd.reset();
        });
    });
    ad->OnUserEarnedReward += Guard([this, state] { Post([this, state] { PayOnce(state, "AdMob earned reward"); }); });
}

// A reward can be due from the earned-reward event and also from the closing of an interstitial
// shown as a reward. Both routes pass the rewardPaid flag of the same ShowState, so the second
// finds what the first has done.
void AdmobAdsController::PayOnce(const std::shared_ptr<ShowState>& state, const char* why) {
    PayRewardOnce(state->shown, state->failed, state->rewardPaid, "AdMob", why);
}

// The common load path: it raises the loading flag, asks the runtime and lowers the flag again on
// the main thread, for success and failure alike. The flag must be a member of this controller,
// since it is written long after this call returns; Post drops the job when the controller is
// gone. The flag is not tested here, so callers must do that first or two loads would overlap.
void AdmobAdsController::LoadFullScreen(AdFormat format, const std::string& unit, bool* loading, const LoadTexts& texts,
                                        std::function<void(const std::shared_ptr<FullScreenAd>&)> loaded) {
    *loading = true;
    AdDecisionLog::Of().Event(std::string(texts.name) + ": load started");
    Runtime().Load(AdNetwork::AdMob, format, unit,
                   Guard([this, loading, texts, loaded = std::move(loaded)](AdLoadAnswer answer) {
                       Post([loading, texts, loaded, answer] {
                           *loading = false;
                           // An answer without an advert is a failure. Nothing is retried here; a
                           // later availability test or load call starts the next attempt.
                           if (!answer.ad) {
                               DebugExtensions::LogError(texts.failed + answer.error);
                               AdDecisionLog::Of().Event(std::string(texts.name) + ": load failed: " + answer.error);
                               return;
                           }
                           DebugExtensions::Log(texts.loaded + answer.ad->ResponseInfo());
                           AdDecisionLog::Of().Event(std::string(texts.name) + ": loaded");
                           // Runs after the flag is lowered, so the callback, or whatever it sets
                           // off, can start another load at once.
                           loaded(answer.ad);
                       });
                   }));
}

// [SECTION] interstitial

bool AdmobAdsController::IsInterstitialAdAvailable() {
    // An empty value also differs from true, so this refuses both before the start and while it is
    // still running.
    if (isAdmobInitialized() != true) return false;
    if (interstitialAd && interstitialAd->CanShowAd()) return true;
    // The question has a side effect: a "no" starts a load, so that a later call can answer "yes".
    LoadInterstitial();
    return false;
}

void AdmobAdsController::LoadInterstitial() {
    // Tested before the old advert is destroyed, so a call made offline or during a load changes
    // nothing.
    if (!IsInternetAvailable() || interstitialLoading_) return;
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd.reset();
    LoadFullScreen(AdFormat::Interstitial, _interstitialID, &interstitialLoading_,
                   {"AdMob interstitial",
                    "interstitial ad failed to load an ad with error : ", "Interstitial ad loaded with response : "},
                   [this](const std::shared_ptr<FullScreenAd>& ad) {
                       interstitialAd = ad;
                       // A new state for each advert, set before Watch captures it; reusing the
                       // old one would carry over its shown, failed and paid flags.
                       interstitialState_ = std::make_shared<ShowState>();
                       Watch(interstitialAd, interstitialState_);
                       OnInterstitialAdLoadedEvent.Invoke();
                       // The close handler keeps this advert's own state, because
                       // interstitialState_ may already belong to the next advert when the posted
                       // job runs.
                       auto state = interstitialState_;
                       interstitialAd->OnAdFullScreenContentClosed +=
                           Guard([this, state] { Post([this, state] { OnInterstitialClosed(state); }); });
                   });
}

void AdmobAdsController::ShowInterstitialAd() {
    // Does nothing when no advert is ready and, unlike IsInterstitialAdAvailable, starts no load.
    if (!interstitialAd || !interstitialAd->CanShowAd()) return;
    ShowAdsController* policy = ShowAdsController::Instance();
    auto state = interstitialState_;
    state->shown = true;
    // Copied at the moment of showing: the policy's flag may describe another call by the time
    // this advert closes, and the copy decides about payment and the reported type.
    state->rewardedCall = policy && policy->isCurrentCallIsRewardedCall;
    if (policy) {
        // An interstitial shown as a reward stamps the rewarded time and leaves the plain one
        // alone. With a stamp of 40 and a show at 55, stampBefore keeps 40 and the field becomes
        // 55; a failure writes 40 back.
        state->stamp =
            state->rewardedCall ? &policy->lastTimeRewardedInterstitialAdCalled : &policy->lastTimeInterstitialAdCalled;
        state->stampBefore = *state->stamp;
        *state->stamp = static_cast<float>(Time::time());
    }
    // Taken before Show, so that a close or failure reported straight away finds a hold to
    // release.
    adFreeze_ = HoldAdFreeze("admob interstitial");
    interstitialAd->Show();
}

void AdmobAdsController::OnInterstitialClosed(const std::shared_ptr<ShowState>& state) {
    adFreeze_.Release();
    OnInterstitialAdClosedEvent.Invoke();
    // Called for its side effect, with the answer ignored: if the advert just used cannot be shown
    // again, the next one starts loading now.
    IsInterstitialAdAvailable();
    const std::string type = state->rewardedCall ? "admob_interstitial_asrewarded" : "admob_interstitial";
    // For an interstitial standing in for a rewarded advert, closing it is what earns the reward.
    if (state->rewardedCall) PayOnce(state, "AdMob interstitial closed as a reward");
    AdDecisionLog::Of().Event("AdMob interstitial: closed (" + type + ")");
    onAdImpression.Invoke(AdImpressionEvent{"AdMob", _interstitialID, type});
}

// A load already under way is not cancelled; its advert still lands in the field when it arrives.
void AdmobAdsController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd.reset();
}

// [SECTION] rewarded interstitial

bool AdmobAdsController::IsRewardedInterstitialAdAvailable() {
    if (isAdmobInitialized() != true) return false;
    // The field may still hold a destroyed advert while its successor loads, so having a pointer
    // is not enough and CanShowAd decides.
    if (rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd()) return true;
    LoadRewardedInterstitial();
    return false;
}

void AdmobAdsController::LoadRewardedInterstitial() {
    if (!IsInternetAvailable() || rewardedLoading_) return;
    // The previous advert is destroyed but kept in the field until the new one arrives.
    if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
    LoadFullScreen(AdFormat::RewardedInterstitial, _rewarded_interstitialID, &rewardedLoading_,
                   {"AdMob rewarded interstitial",
                    "interstitial ad failed to load an ad with error : ", "Interstitial ad loaded with response : "},
                   [this](const std::shared_ptr<FullScreenAd>& ad) {
                       rewardedInterstitialAd = ad;
                       rewardedState_ = std::make_shared<ShowState>();
                       Watch(rewardedInterstitialAd, rewardedState_);
                       OnRewardedInterstitialAdLoadedEvent.Invoke();
                       // Closing only raises the event. Releasing the freeze and loading the next
                       // advert happen in OnRewardedInterstitialClosed, which InitializeSdk
                       // subscribed to it, so without that subscription game time would stay
                       // stopped.
                       rewardedInterstitialAd->OnAdFullScreenContentClosed +=
                           Guard([this] { Post([this] { OnRewardedInterstitialAdClosedEvent.Invoke(); }); });
                   });
}

void AdmobAdsController::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd || !rewardedInterstitialAd->CanShowAd()) return;
    auto state = rewardedState_;
    state->shown = true;
    if (ShowAdsController* policy = ShowAdsController::Instance()) {
        // The same time field that an interstitial shown as a reward uses, with the old value kept
        // for the failure handler in Watch.
        state->stamp = &policy->lastTimeRewardedInterstitialAdCalled;
        state->stampBefore = *state->stamp;
        *state->stamp = static_cast<float>(Time::time());
    }
    adFreeze_ = HoldAdFreeze("admob rewarded interstitial");
    rewardedInterstitialAd->Show();
}

// Pays nothing: the reward comes from the earned-reward handler in Watch, so closing the advert is
// not enough to earn it.
void AdmobAdsController::OnRewardedInterstitialClosed() {
    adFreeze_.Release();
    IsRewardedInterstitialAdAvailable();
    AdDecisionLog::Of().Event("AdMob rewarded interstitial: closed");
    onAdImpression.Invoke(AdImpressionEvent{"AdMob", _rewarded_interstitialID, "admob_rewarded_interstitial"});
}

void AdmobAdsController::DestroyRewardedInterstitialAd() {
    if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
    rewardedInterstitialAd.reset();
}

// [SECTION] app-open

void AdmobAdsController::LoadAppOpenAd() {
    // Any advert held is given up first, even a usable one, so call this only when a replacement
    // is wanted. The loading test comes afterwards: during a load the old advert still goes, but
    // no second request is made.
    if (_appOpenAd) {
        DebugExtensions::Log("Destroying app open ad.");
        _appOpenAd->Destroy();
        _appOpenAd.reset();
    }
    if (appOpenLoading_) return;
    DebugExtensions::Log("Loading app open ad.");
    LoadFullScreen(
        AdFormat::AppOpen, appOpenAd_id, &appOpenLoading_,
        {"AdMob app-open", "App open ad failed to load an ad with error : ", "App open ad loaded with response : "},
        [this](const std::shared_ptr<FullScreenAd>& ad) {
            _appOpenAd = ad;
            // The lifetime counts from the arrival of the advert, not from the request, on the
            // runtime's clock that the readiness tests read.
            _expireTime = Runtime().Now() + TIMEOUT;
            appOpenState_ = std::make_shared<ShowState>();
            Watch(_appOpenAd, appOpenState_);
            _appOpenAd->OnAdImpressionRecorded += Guard([this] {
                Post([this] {
                    // App-open adverts report their impression when the SDK records it, whereas
                    // the two interstitial formats report theirs on closing.
                    onAdImpression.Invoke(AdImpressionEvent{"AdMob", appOpenAd_id, "admob_appopen"});
                    DebugExtensions::Log("App open ad recorded an impression.");
                });
            });
            _appOpenAd->OnAdClicked +=
                Guard([this] { Post([] { DebugExtensions::Log("App open ad was clicked."); }); });
            _appOpenAd->OnAdFullScreenContentOpened +=
                Guard([this] { Post([] { DebugExtensions::Log("App open ad full screen content opened."); }); });
            _appOpenAd->OnAdFullScreenContentClosed += Guard([this] {
                Post([this] {
                    DebugExtensions::Log("App open ad full screen content closed.");
                    AdDecisionLog::Of().Event("AdMob app-open: closed");
                    adFreeze_.Release();
                    LoadAppOpenAd();
                    HideAppOpenCoverSoon();
                });
            });
            // Runs in addition to the failure handler from Watch, which restores the stamp and
            // releases the freeze; this one only logs and lifts the cover.
            _appOpenAd->OnAdFullScreenContentFailed += Guard([this](std::string error) {
                Post([error] {
                    DebugExtensions::LogError("App open ad failed to open full screen content with error : " + error);
                    HideAppOpenCoverSoon();
                });
            });
            // The first app-open advert to arrive is shown at once; once the flag is set, later
            // ones wait until they are asked for.
            if (!ShowAdsController::isFirstAppOpenAdShown()) ShowFirstAppOpen();
        });
}

bool AdmobAdsController::IsAppOpenReadyToShow() {
    // An advert past its expiry is refused even if CanShowAd still accepts it. A "no" goes on to
    // LoadAppOpenAd, which destroys the stale advert and requests another.
    if (_appOpenAd && _appOpenAd->CanShowAd() && Runtime().Now() < _expireTime) return true;
    LoadAppOpenAd();
    return false;
}

void AdmobAdsController::ShowAppOpenAd() {
    // The full test is repeated here instead of calling IsAppOpenReadyToShow, which would start a
    // load as a side effect.
    if (!(_appOpenAd && _appOpenAd->CanShowAd() && Runtime().Now() < _expireTime)) {
        DebugExtensions::LogError("App open ad is not ready yet.");
        return;
    }
    DebugExtensions::Log("Showing app open ad.");
    ShowAdsController* policy = ShowAdsController::Instance();
    if (policy) {
        appOpenState_->stamp = &policy->lastTimeAppOpenAdCalled;
        appOpenState_->stampBefore = policy->lastTimeAppOpenAdCalled;
        // Stamped before the wait, so the policy already sees the new time while the cover is up
        // and the advert has yet to appear.
        policy->lastTimeAppOpenAdCalled = static_cast<float>(Time::time());
        policy->ShowBlackAppOpenCanvas();
        // The sequence runs on the policy and may outlast this controller, hence a handle that is
        // tested after the wait instead of a bare this.
        const Ref<AdmobAdsController> self(this);
        policy->StartSequence(AdmobAfterRealSeconds(policy->waitTimeToCallAppOpenAfterHideBanner, [self] {
            if (self) self->ShowAppOpenAdInvoke();
        }));
    } else {
        // Without a policy there is neither cover nor waiting time, so the advert is shown
        // directly.
        ShowAppOpenAdInvoke();
    }
}

void AdmobAdsController::ShowAppOpenAdInvoke() {
    // Tested again because the advert may have been destroyed or replaced during the wait.
    if (!_appOpenAd || !_appOpenAd->CanShowAd()) return;
    appOpenState_->shown = true;
    adFreeze_ = HoldAdFreeze("admob app-open");
    _appOpenAd->Show();
}

void AdmobAdsController::ShowFirstAppOpen() {
    if (ShowAdsController::isFirstAppOpenAdShown()) return;
    // Set before the policy is asked, so that another load finishing meanwhile, or a refusal by
    // the policy, does not lead to a second first show.
    ShowAdsController::isFirstAppOpenAdShown() = true;
    if (ShowAdsController* policy = ShowAdsController::Instance()) policy->ShowAppOpenAd();
}

void AdmobAdsController::DestroyAd() {
    if (_appOpenAd) _appOpenAd->Destroy();
    _appOpenAd.reset();
}

void AdmobAdsController::LogResponseInfo() {
    if (_appOpenAd) DebugExtensions::Log(_appOpenAd->ResponseInfo());
}

// [SECTION] banners

int AdmobAdsController::BannerHeightPixels(uint64_t banner) const {
    // Id 0 stands for no banner. That and an id the runtime does not know both give a height of 0.
    const BannerState* state = banner ? Runtime().Banner(banner) : nullptr;
    return state ? state->heightPixels : 0;
}

// The payment closure is built before LoadBanner has returned the id, so it shares a pointer to
// it; a plain copy would stay 0 and the lookup on payment would use the wrong id.
uint64_t AdmobAdsController::CreateBanner(const std::string& unit, AdSize size, AdPosition position, bool first) {
    (void)first;  // the unit names the banner's kind: both kinds when the two ids are equal
    // The banner's id is known once the request returns; its payments come later.
    auto id = std::make_shared<uint64_t>(0);
    *id = Runtime().LoadBanner(
        AdNetwork::AdMob, unit, size.width, position, Guard([this, unit](std::string error) {
            Post([this, unit, error] {
                if (!error.empty()) {
                    AdDecisionLog::Of().Event("AdMob banner " + unit + ": load failed: " + error);
                    return;
                }
                AdDecisionLog::Of().Event("AdMob banner " + unit + ": loaded");
                // Banners have no close event here, so a successful load is what gets reported as
                // the impression.
                if (unit == _bannerID) onAdImpression.Invoke(AdImpressionEvent{"AdMob", unit, "_first"});
                if (unit == _bannerID_2) onAdImpression.Invoke(AdImpressionEvent{"AdMob", unit, "_second"});
            });
        }),
        Guard([this, unit, id](AdValue value) {
            Post([this, unit, id, value] {
                DebugExtensions::Log(Paid("Banner view", value));
                AdDecisionLog::Of().Revenue("AdMob", value.valueMicros, value.currencyCode);
                // Looked up when the payment arrives: a banner destroyed in the meantime still has
                // its revenue counted, but is reported without response names.
                const bool exists = Runtime().Banner(*id) != nullptr;
                onAdPaid.Invoke(PaidEvent(unit, "banner", value,
                                          exists ? std::optional(ResponseNamesOf(AdNetwork::AdMob)) : std::nullopt));
            });
        }));
    return *id;
}

void AdmobAdsController::RequestBannerAd() {
    try {
        // Destroyed before its id is overwritten; otherwise the runtime would keep a banner that
        // nothing here could reach.
        if (bannerView) Runtime().DestroyBanner(bannerView);
        bannerView = 0;
        // These are the values for dual mode, with the first banner on the right and the second on
        // the left. In the other modes the configured size and position replace them below.
        adPosition = AdPosition::TopRight;
        adSize = AdSize::Standard();
        if (bannerCountType() != BannerCountType::DualBanner) {
            switch (adSize_InSingleMode) {
                case BannerSize::Banner: adSize = AdSize::Standard(); break;
                case BannerSize::AdaptiveHalfCenter:
                    // The banner takes a share of the screen, converted to dp: 50 percent of 2400
                    // pixels at 400 dpi is 1200 pixels, 3 inches, so 480 dp wide and 60 high.
                    adSize = AdSize::LandscapeAnchoredAdaptive(
                        static_cast<int>(screenPercentage / 100 * Screen::width() / Screen::dpi() * 160));
                    break;
                case BannerSize::MediumRectangle: adSize = AdSize::MediumRectangle(); break;
                case BannerSize::IABBanner: adSize = AdSize::IABBanner(); break;
                case BannerSize::Leaderboard: adSize = AdSize::Leaderboard(); break;
                default: adSize = AdSize::LandscapeAnchoredAdaptive(AdSize::kFullWidth); break;
            }
            adPosition = adPosition_InSingleMode;
        }
        bannerView = CreateBanner(_bannerID, adSize, adPosition, true);
        if (bannerCountType() == BannerCountType::DualBanner) {
            if (bannerView_2) Runtime().DestroyBanner(bannerView_2);
            adPosition_2 = AdPosition::TopLeft;
            adSize_2 = AdSize::Standard();
            bannerView_2 = CreateBanner(_bannerID_2, adSize_2, adPosition_2, false);
        }
        // The bar appears with the request, not with the loaded banner, so it is up even while the
        // load is running or if it fails.
        if (ShowAdsController* policy = ShowAdsController::Instance()) policy->ShowBlackBarBannerCanvas();
    } catch (const std::exception& e) {
        DebugExtensions::LogError(std::string("AdMob banner request failed: ") + e.what());
    }
}

void AdmobAdsController::RequestBannerAdSafeNullCheck() {
    // Only a missing banner is requested; an existing one keeps its id and is not loaded again.
    if (!bannerView) {
        adPosition = AdPosition::TopRight;
        adSize = AdSize::Standard();
        bannerView = CreateBanner(_bannerID, adSize, adPosition, true);
    }
    if (ShowAdsController* policy = ShowAdsController::Instance()) policy->ShowBlackBarBannerCanvas();
}

void AdmobAdsController::ShowBannerAd() {
    ShowAdsController* policy = ShowAdsController::Instance();
    if (bannerView) {
        // A hidden banner keeps its id, so it is made visible again without a new request.
        Runtime().SetBannerVisible(bannerView, true);
        if (policy) policy->ShowBlackBarBannerCanvas();
    } else {
        RequestBannerAdSafeNullCheck();
    }
    if (bannerCountType() == BannerCountType::DualBanner) {
        if (bannerView_2) {
            Runtime().SetBannerVisible(bannerView_2, true);
            if (policy) policy->ShowBlackBarBannerCanvas();
        } else {
            RequestBannerAdSafeNullCheck();
        }
    }
}

// Hiding keeps the banners and their ids for the next ShowBannerAd, whereas DestroyBannerAd gives
// them up.
void AdmobAdsController::HideBannerAd() {
    if (bannerView) Runtime().SetBannerVisible(bannerView, false);
    if (bannerCountType() == BannerCountType::DualBanner && bannerView_2)
        Runtime().SetBannerVisible(bannerView_2, false);
    if (ShowAdsController* policy = ShowAdsController::Instance()) policy->HideBlackBarBannerCanvas();
}

void AdmobAdsController::DestroyBannerAd() {
    if (bannerView) Runtime().DestroyBanner(bannerView);
    // Back to 0, so that the next ShowBannerAd requests a new banner instead of addressing a
    // destroyed one.
    bannerView = 0;
    if (bannerCountType() == BannerCountType::DualBanner && bannerView_2) {
        Runtime().DestroyBanner(bannerView_2);
        bannerView_2 = 0;
    }
    if (ShowAdsController* policy = ShowAdsController::Instance()) policy->DestroyBlackBarBannerCanvas();
}

// The show operations registered here call the methods directly, so they act only if an advert has
// already been loaded.
void AdmobAdsController::Describe(ComponentType<AdmobAdsController>& t) {
    t.Field("_appId", &AdmobAdsController::_appId)
        .Field("appOpenAd_id", &AdmobAdsController::appOpenAd_id)
        .Field("_bannerID", &AdmobAdsController::_bannerID)
        .Field("_bannerID_2", &AdmobAdsController::_bannerID_2)
        .Field("adSize_InSingleMode", &AdmobAdsController::adSize_InSingleMode)
        .Field("adPosition_InSingleMode", &AdmobAdsController::adPosition_InSingleMode)
        .Field("screenPercentage", &AdmobAdsController::screenPercentage)
        .Field("_interstitialID", &AdmobAdsController::_interstitialID)
        .Field("_rewarded_interstitialID", &AdmobAdsController::_rewarded_interstitialID)
        .Field("TestDeviceIds", &AdmobAdsController::TestDeviceIds)
        .Operation("ShowInterstitialAd", &AdmobAdsController::ShowInterstitialAd)
        .Operation("ShowRewardedInterstitialAd", &AdmobAdsController::ShowRewardedInterstitialAd)
        .Operation("LoadAppOpenAd", &AdmobAdsController::LoadAppOpenAd)
        .Operation("ShowAppOpenAd", &AdmobAdsController::ShowAppOpenAd)
        .Operation("RequestBannerAd", &AdmobAdsController::RequestBannerAd)
        .Operation("ShowBannerAd", &AdmobAdsController::ShowBannerAd)
        .Operation("HideBannerAd", &AdmobAdsController::HideBannerAd)
        .Operation("DestroyBannerAd", &AdmobAdsController::DestroyBannerAd);
}

}  // namespace korveld
