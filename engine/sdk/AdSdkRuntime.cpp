/*
 * Answers ad and consent requests the way two ad networks and a consent service would, without
 * contacting any. A request made on the main thread draws its random outcome at once and queues a
 * job through After; LateFrame moves the clock through Advance, which lets Worker run the jobs
 * then due and waits for them. Jobs hand their callbacks to Deliver, which picks the thread. The
 * mutex guards the job list, the published clock, the worker's flags and the consent status, while
 * the screen state, now_ and the random sources have no lock and belong to the main thread.
 */
#include "engine/sdk/AdSdkRuntime.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace korveld {

const char* ToString(AdNetwork network) { return network == AdNetwork::AdMob ? "AdMob" : "LevelPlay"; }

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::RewardedInterstitial: return "rewarded interstitial";
        case AdFormat::Rewarded: return "rewarded video";
        case AdFormat::AppOpen: return "app-open";
        case AdFormat::Banner: return "banner";
    }
    return "?";
}

namespace {
AdSdkSettings SettingsOfWorld() {
    AdSdkSettings settings;
    World* world = World::CurrentOrNull();
    if (!world) return settings;
    std::string error;
    if (!AdSdkSettings::FromFile(world->assetsRoot() + "/config/adnetworks.json", settings, error)) {
        Log::Error(error + "; the ad networks run on their defaults");
        settings = AdSdkSettings{};
    }
    return settings;
}
bool IsRewardedFormat(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }
}  // namespace

// [SECTION] adverts

bool FullScreenAd::CanShowAd() const {
    // An advert that did not come from Load has no runtime and can never show. The expiry bound is
    // exclusive: loaded at 11 with an expiry of 3600, it can show at 3610.9 but not at 3611.
    if (shown_ || destroyed_ || !runtime_) return false;
    return runtime_->Now() < loadedAt_ + runtime_->Of(network_).adExpirySeconds;
}

// shared_from_this needs the advert to be owned by a shared_ptr, as Load makes it. The pointer
// passed on keeps the advert alive in the queued jobs even if the caller drops its own.
void FullScreenAd::Show() {
    if (runtime_) runtime_->ShowAd(shared_from_this());
}

// Only marks the advert. One already on screen stays there, and its close and reward events still
// fire.
void FullScreenAd::Destroy() { destroyed_ = true; }

AdResponseNames ResponseNamesOf(AdNetwork network) {
    if (network == AdNetwork::AdMob) return {"AdMobAdapter", "AdMob Network"};
    return {"LevelPlayAdapter", "LevelPlay"};
}

std::string FullScreenAd::ResponseInfo() const {
    return std::string("{ network: ") + ToString(network_) + ", format: " + ToString(format_) + ", adUnit: " + adUnit_ +
           ", response: " + std::to_string(serial_) + " }";
}

// [SECTION] runtime

AdSdkRuntime::AdSdkRuntime() : AdSdkRuntime(SettingsOfWorld()) {}

// The thread starts last, once the state Worker reads is set up. The offset gives the networks
// different random sequences when both have the same randomStart: the default 1 starts them at 1
// and 7920.
AdSdkRuntime::AdSdkRuntime(AdSdkSettings settings)
    : settings_(std::move(settings)),
      admobRandom_(settings_.admob.randomStart),
      levelplayRandom_(settings_.levelplay.randomStart + 7919),
      mainQueue_(MainThreadDispatcher::Queue()),
      consentStatus_(settings_.consent.status) {
    if (World* world = World::CurrentOrNull()) now_ = published_ = world->clock().realtimeSinceStartup;
    thread_ = std::thread([this] { Worker(); });
}

AdSdkRuntime::~AdSdkRuntime() {
    {
        // The flag is set under the lock so the worker cannot miss it between testing its
        // condition and going to sleep. A job already running finishes before the join returns;
        // jobs still queued are dropped.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool AdSdkRuntime::Roll(AdNetwork network, double rate) {
    auto& random = network == AdNetwork::AdMob ? admobRandom_ : levelplayRandom_;
    // The draw lies in [0, 1), so rate 0 never succeeds and rate 1 always does. Each call advances
    // the network's source, so adding or reordering calls changes every later outcome of a run.
    return std::uniform_real_distribution<double>(0, 1)(random) < rate;
}

// The outcome is fixed when the call is made, not when the latency ends. The completion does not
// pass through Deliver, so callbacksOnMainThread has no effect on it.
void AdSdkRuntime::Initialize(AdNetwork network, std::function<void(bool)> done) {
    const bool ok = !Of(network).initFails;
    After(Of(network).initLatency, [done = std::move(done), ok] { done(ok); });
}

// Failure is drawn before fill, so fillRate applies to the loads that did not fail: with a failure
// rate of 0.1 and a fill rate of 0.7, 10% fail, 27% have no fill and 63% carry an advert. An empty
// ad unit uses no draw.
void AdSdkRuntime::Load(AdNetwork network, AdFormat format, const std::string& adUnit,
                        std::function<void(AdLoadAnswer)> done) {
    ++loadsStarted;
    const AdNetworkSettings& s = Of(network);
    AdLoadAnswer answer;
    if (adUnit.empty()) {
        answer.error = "Invalid request: the ad unit is empty";
    } else if (Roll(network, s.loadFailureRate)) {
        answer.error = s.loadErrorText;
    } else if (!Roll(network, s.fillRate)) {
        answer.error = s.noFillText;
    } else {
        auto ad = std::make_shared<FullScreenAd>();
        ad->runtime_ = this;
        ad->network_ = network;
        ad->format_ = format;
        ad->adUnit_ = adUnit;
        // Stamped with the time the answer is due, so the load latency does not eat into the
        // expiry.
        ad->loadedAt_ = now_ + s.loadLatency;
        ad->serial_ = nextSerial_++;
        answer.ad = std::move(ad);
    }
    After(s.loadLatency, [this, network, done = std::move(done), answer = std::move(answer)] {
        Deliver(network, [done, answer] { done(answer); });
    });
}

// Checks run from the advert's own state to the screen and then to the random failure, so a
// refused show uses no draw. A failed show leaves shown_ unset, and the advert may be tried again.
void AdSdkRuntime::ShowAd(const std::shared_ptr<FullScreenAd>& ad) {
    const AdNetwork network = ad->network_;
    const AdNetworkSettings& s = Of(network);
    std::string failure;
    if (!ad->CanShowAd())
        failure = ad->shown_ ? "The ad has already been shown" : "The ad has expired or was destroyed";
    else if (screen_.fullScreen)
        failure = "Another full-screen ad is being shown";
    else if (Roll(network, s.showFailureRate))
        failure = s.showErrorText;
    if (!failure.empty()) {
        // Queued even with no delay, so handlers never run inside the caller's Show.
        After(0, [this, network, ad, failure] {
            Deliver(network, [ad, failure] { ad->OnAdFullScreenContentFailed.Invoke(failure); });
        });
        return;
    }
    ad->shown_ = true;
    ++adsShown;
    // The watch time and closing mode are copied, so a settings change does not affect an advert
    // already up.
    screen_.fullScreen =
        AdScreen::Presented{ad, network, ad->format_, ad->adUnit_, now_, s.watchSeconds, s.closeByItself};
    const AdValue value{s.revenueMicros, s.currency};
    // One job raises all three events, which keeps them in this order with no other job's
    // callbacks between them.
    After(0, [this, network, ad, value] {
        Deliver(network, [ad, value] {
            ad->OnAdFullScreenContentOpened.Invoke();
            ad->OnAdImpressionRecorded.Invoke();
            ad->OnAdPaid.Invoke(value);
        });
    });
}

void AdSdkRuntime::CloseFullScreen() {
    if (!screen_.fullScreen) return;
    AdScreen::Presented shown = *screen_.fullScreen;
    // The screen is freed before the close event is queued, so a handler of that event finds room
    // for the next advert.
    screen_.fullScreen.reset();
    std::shared_ptr<FullScreenAd> ad = shown.ad;
    if (!ad) return;
    const AdNetworkSettings& s = Of(shown.network);
    // The small tolerance absorbs rounding in the clock subtraction. Shown at 10 with 5 watch
    // seconds, a close at 15 earns the reward and one at 14.9 does not.
    const bool earned = IsRewardedFormat(shown.format) && now_ - shown.shownAt >= shown.watchSeconds - 1e-9;
    // With duplicateRewardCallbacks at 2, the reward fires three times, all before the closed
    // event.
    const int rewards = earned ? 1 + s.duplicateRewardCallbacks : 0;
    const AdNetwork network = shown.network;
    After(0, [this, network, ad, rewards] {
        Deliver(network, [ad, rewards] {
            for (int i = 0; i < rewards; ++i) ad->OnUserEarnedReward.Invoke();
            ad->OnAdFullScreenContentClosed.Invoke();
        });
    });
    // Comes on top of the rewards above. A delay of 0 still lands after the closed event, because
    // jobs due at the same time run in the order they were queued.
    if (earned && s.lateRewardDelay >= 0)
        After(s.lateRewardDelay, [this, network, ad] { Deliver(network, [ad] { ad->OnUserEarnedReward.Invoke(); }); });
}

uint64_t AdSdkRuntime::LoadBanner(AdNetwork network, const std::string& adUnit, int widthDp, AdPosition position,
                                  std::function<void(std::string)> done, std::function<void(AdValue)> paid) {
    ++loadsStarted;
    const AdNetworkSettings& s = Of(network);
    BannerState banner;
    banner.id = nextSerial_++;
    banner.network = network;
    banner.adUnit = adUnit;
    banner.widthDp = widthDp;
    banner.heightPixels = s.bannerHeightPixels;
    banner.position = position;
    // Listed at once with loaded false, so the id can be looked up, hidden or destroyed while the
    // load is pending.
    screen_.banners.push_back(banner);
    std::string error;
    if (adUnit.empty())
        error = "Invalid request: the ad unit is empty";
    else if (Roll(network, s.loadFailureRate))
        error = s.loadErrorText;
    else if (!Roll(network, s.fillRate))
        error = s.noFillText;
    const uint64_t id = banner.id;
    // A banner impression pays a tenth of a full-screen one: 12000 micros become 1200.
    const AdValue value{s.revenueMicros / 10, s.currency};
    After(s.loadLatency, [this, network, id, error, value, done = std::move(done), paid = std::move(paid)] {
        // The banner's state is the screen's, kept on the main thread.
        mainQueue_->Enqueue([this, id, error] {
            for (auto& b : screen_.banners)
                if (b.id == id) b.loaded = error.empty();
        });
        Deliver(network, [done, paid, error, value] {
            if (done) done(error);
            if (error.empty() && paid) paid(value);
        });
    });
    return id;
}

void AdSdkRuntime::SetBannerVisible(uint64_t id, bool visible) {
    for (auto& b : screen_.banners)
        if (b.id == id) b.visible = visible;
}

void AdSdkRuntime::DestroyBanner(uint64_t id) {
    std::erase_if(screen_.banners, [id](const BannerState& b) { return b.id == id; });
}

// The pointer goes into the banner vector, so do not keep it across LoadBanner or DestroyBanner.
const BannerState* AdSdkRuntime::Banner(uint64_t id) const {
    for (auto& b : screen_.banners)
        if (b.id == id) return &b;
    return nullptr;
}

std::string AdSdkRuntime::ConsentStatus() const {
    std::lock_guard lock(mutex_);
    return consentStatus_;
}

// Update and form are one step here. An update error leaves the status as it was; Obtained and
// NotRequired also stay unchanged, as only the other two take the form's answer.
void AdSdkRuntime::UpdateConsent(std::function<void(std::string)> done) {
    const ConsentSettings c = settings_.consent;
    After(c.latency, [this, c, done = std::move(done)] {
        if (!c.updateError.empty()) {
            done(c.updateError);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            if (consentStatus_ == "Required" || consentStatus_ == "Unknown") consentStatus_ = c.formAnswer;
        }
        // Called after the lock is released, since done may call ConsentStatus, which takes the
        // same mutex.
        done("");
    });
}

// [SECTION] worker

void AdSdkRuntime::After(double delay, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        // Due times count from the published clock, not now_, because After is also called on the
        // worker. Negative delays become 0.
        jobs_.push_back(Job{published_ + std::max(0.0, delay), jobOrder_++, std::move(job)});
    }
    wake_.notify_all();
}

void AdSdkRuntime::Deliver(AdNetwork network, std::function<void()> callback) {
    if (Of(network).callbacksOnMainThread)
        mainQueue_->Enqueue(std::move(callback));
    else
        callback();
}

// Must not be called from a job: it would wait for that job to end. Jobs queued meanwhile and
// already due also run before it returns, so a job that keeps requeueing itself with no delay
// would hold the frame.
void AdSdkRuntime::Advance(double now) {
    std::unique_lock lock(mutex_);
    published_ = std::max(published_, now);
    // Nothing due: the worker would wake only to sleep again (a futex round
    // trip and a thread switch every frame).
    if (!running_ && std::none_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= published_; }))
        return;
    advancing_ = true;
    wake_.notify_all();
    // running_ is tested as well because a job leaves the list before it runs. An empty list alone
    // does not mean the work is done.
    idle_.wait(lock, [this] {
        if (running_) return false;
        return std::none_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= published_; });
    });
    advancing_ = false;
}

// The timed close comes before Advance so that its events go out in this same frame.
void AdSdkRuntime::LateFrame() {
    World* world = World::CurrentOrNull();
    if (!world) return;
    now_ = world->clock().realtimeSinceStartup;
    if (screen_.fullScreen && screen_.fullScreen->closeByItself &&
        now_ - screen_.fullScreen->shownAt >= screen_.fullScreen->watchSeconds - 1e-9)
        CloseFullScreen();
    Advance(now_);
}

void AdSdkRuntime::Worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto due = jobs_.end();
        // Picks the earliest due job, ties going to the lower order: jobs due at 4.0 (order 9),
        // 4.5 (order 2) and 4.0 (order 7) run as 7, 9, 2. Outside Advance the condition stays
        // false, so a notification from After starts nothing.
        wake_.wait(lock, [&] {
            if (stop_) return true;
            due = jobs_.end();
            if (!advancing_) return false;
            for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
                if (it->due <= published_ &&
                    (due == jobs_.end() || it->due < due->due || (it->due == due->due && it->order < due->order)))
                    due = it;
            return due != jobs_.end();
        });
        if (stop_) return;
        // Moved out and erased before unlocking, since the job may call After, and growing the
        // vector would invalidate the iterator.
        std::function<void()> run = std::move(due->run);
        jobs_.erase(due);
        running_ = true;
        lock.unlock();
        // An exception leaving the thread function would end the process. Catching it here also
        // lets running_ be cleared, without which Advance would wait forever.
        try {
            run();
        } catch (const std::exception& e) {
            Log::Error(std::string("ad network stand-in: a callback failed: ") + e.what());
        }
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

}  // namespace korveld
