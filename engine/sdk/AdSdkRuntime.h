// The ad networks' and consent service's stand-in runtime of one world: a
// worker thread on which initialisation, loads, shows and their callbacks
// complete after the latencies of AdSdkSettings, the full-screen advert and
// the banners that are on screen (AdScreen), and the adverts themselves.
//
// Rules callers rely on:
//  - Time is the world's real time (unscaled, so adverts run while the game
//    is frozen). At the end of every frame the worker's clock is moved to the
//    world's and the frame waits until every job then due has run; the
//    worker runs jobs only then. So a headless run on fixed frames is
//    reproducible, the callbacks still arrive on another thread, and game
//    objects are never destroyed while a callback runs.
//  - Callbacks run on the worker thread unless the network is set to raise
//    them on the main thread; then they are posted to the world's main-thread
//    queue. A callback on the worker must not touch game state.
//  - Random outcomes (fill, failures) are drawn on the main thread when the
//    request is made, from the network's own random source, started from a fixed value.
//  - Nothing here decides ad policy: it answers what it is asked.
#pragma once

#include "engine/core/World.h"
#include "engine/sdk/AdSdkSettings.h"
#include "engine/sdk/SdkEvent.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace korveld {

class ActionQueue;

enum class AdNetwork { AdMob, LevelPlay };
enum class AdFormat { Interstitial, RewardedInterstitial, Rewarded, AppOpen, Banner };
const char* ToString(AdNetwork network);
const char* ToString(AdFormat format);

// Positions as the banner networks name them.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

struct AdValue {
    int64_t valueMicros = 0;  // millionths of the currency unit
    std::string currencyCode;
    std::string precision = "Estimated";  // "Unknown", "Estimated", "PublisherProvided" or "Precise"
};

// Who served an advert, as the network's response information names it.
struct AdResponseNames {
    std::string mediationAdapterClassName;
    std::string adSourceInstanceName;  // of the loaded adapter response
};
AdResponseNames ResponseNamesOf(AdNetwork network);

class AdSdkRuntime;

// A loaded full-screen advert. Events fire once per show (opened, impression,
// paid, then closed, or failed) and the earned reward as often as the network
// sends it (duplicates and late ones included, as configured).
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    SdkEvent<> OnAdFullScreenContentOpened;
    SdkEvent<> OnAdFullScreenContentClosed;
    SdkEvent<std::string> OnAdFullScreenContentFailed;  // error text
    SdkEvent<> OnAdImpressionRecorded;
    SdkEvent<AdValue> OnAdPaid;
    SdkEvent<> OnAdClicked;
    SdkEvent<> OnUserEarnedReward;

    // Main thread. True while loaded, not yet shown, not destroyed and not expired.
    bool CanShowAd() const;
    // Main thread. Puts the advert on screen (or fails it, as configured).
    void Show();
    void Destroy();
    bool destroyed() const { return destroyed_; }
    AdNetwork network() const { return network_; }
    AdFormat format() const { return format_; }
    const std::string& adUnit() const { return adUnit_; }
    double loadedAt() const { return loadedAt_; }
    // What the network says about the answer that carried the advert.
    std::string ResponseInfo() const;
    AdResponseNames ResponseNames() const { return ResponseNamesOf(network_); }

private:
    friend class AdSdkRuntime;
    AdSdkRuntime* runtime_ = nullptr;
    AdNetwork network_ = AdNetwork::AdMob;
    AdFormat format_ = AdFormat::Interstitial;
    std::string adUnit_;
    double loadedAt_ = 0;
    uint64_t serial_ = 0;
    bool shown_ = false;
    bool destroyed_ = false;
};

// A banner requested from a network: shown where the network placed it.
struct BannerState {
    uint64_t id = 0;
    AdNetwork network = AdNetwork::AdMob;
    std::string adUnit;
    int widthDp = 320;
    int heightPixels = 50;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    bool visible = true;
};

// What is on screen: at most one full-screen advert and any banners. Main thread only.
struct AdScreen {
    struct Presented {
        std::shared_ptr<FullScreenAd> ad;  // kept while on screen: the network may hold it no longer
        AdNetwork network = AdNetwork::AdMob;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnit;
        double shownAt = 0;       // world real time
        double watchSeconds = 0;  // until the reward is earned and it may close by itself
        bool closeByItself = true;
    };
    std::optional<Presented> fullScreen;
    std::vector<BannerState> banners;
};

struct AdLoadAnswer {
    std::shared_ptr<FullScreenAd> ad;  // null on failure
    std::string error;                 // the network's error text on failure
};

class AdSdkRuntime : public WorldSystem {
public:
    AdSdkRuntime();  // the settings of assets/config/adnetworks.json, or the defaults
    explicit AdSdkRuntime(AdSdkSettings settings);
    ~AdSdkRuntime() override;

    AdSdkSettings& settings() { return settings_; }
    AdNetworkSettings& Of(AdNetwork network) {
        return network == AdNetwork::AdMob ? settings_.admob : settings_.levelplay;
    }
    // Whether the network raises its ad events on the main thread.
    void SetEventsOnMainThread(AdNetwork network, bool onMain) { Of(network).callbacksOnMainThread = onMain; }

    // The network starts: the completion gets true, or false when it fails,
    // after initLatency, on the worker thread.
    void Initialize(AdNetwork network, std::function<void(bool ok)> done);
    // A full-screen load: the answer arrives after loadLatency, delivered as
    // the network's events are.
    void Load(AdNetwork network, AdFormat format, const std::string& adUnit, std::function<void(AdLoadAnswer)> done);
    // A banner: loaded (or failed with the error text) after loadLatency.
    uint64_t LoadBanner(AdNetwork network, const std::string& adUnit, int widthDp, AdPosition position,
                        std::function<void(std::string error)> done, std::function<void(AdValue)> paid);
    void SetBannerVisible(uint64_t id, bool visible);
    void DestroyBanner(uint64_t id);
    const BannerState* Banner(uint64_t id) const;

    // The consent service: an update with the configured answer (an error
    // text or none) after its latency, on the worker; the form, when the
    // status is Required, then ends with the configured answer.
    std::string ConsentStatus() const;
    void UpdateConsent(std::function<void(std::string error)> done);

    AdScreen& screen() { return screen_; }
    // Main thread: closes the full-screen advert on screen (the player's
    // button or Escape). Nothing when there is none.
    void CloseFullScreen();
    double Now() const { return now_; }

    // Runs job on the worker once delay seconds of world real time have passed.
    void After(double delay, std::function<void()> job);
    // From the worker: runs callback there, or posts it to the main thread
    // when the network raises its events there.
    void Deliver(AdNetwork network, std::function<void()> callback);
    // Moves the worker's clock to `now` and waits for every job due by then.
    void Advance(double now);
    void LateFrame() override;

    // Counters for the inspector and tests.
    uint64_t loadsStarted = 0, adsShown = 0;

private:
    friend class FullScreenAd;
    bool Roll(AdNetwork network, double rate);
    void ShowAd(const std::shared_ptr<FullScreenAd>& ad);
    void Worker();

    AdSdkSettings settings_;
    std::mt19937 admobRandom_, levelplayRandom_;
    std::shared_ptr<ActionQueue> mainQueue_;
    AdScreen screen_;
    uint64_t nextSerial_ = 1;
    double now_ = 0;
    std::string consentStatus_;

    struct Job {
        double due;
        uint64_t order;
        std::function<void()> run;
    };
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Job> jobs_;
    uint64_t jobOrder_ = 0;
    double published_ = 0;
    bool running_ = false, stop_ = false, advancing_ = false;
    std::thread thread_;
};

}  // namespace korveld
