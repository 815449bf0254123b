/*
 * Translates the calls and events of a LevelPlay-style interface to the shared ad runtime. A
 * full-screen ad is loaded, wired to this object's events, stored in the slot of its format and
 * taken out again when shown, so each show needs a new load. The mutex guards the two slots and is
 * released before events are raised or an ad is shown. The banner is tracked by an id, with 0
 * meaning there is none.
 */
#include "engine/sdk/LevelPlaySdk.h"

#include "engine/base/Log.h"

namespace korveld {

void LevelPlaySdk::ValidateIntegration() const {
    Log::Info("LevelPlay integration: stand-in adapters verified (interstitial, rewarded video, banner)");
}

void LevelPlaySdk::Init(const std::string& appKey) {
    // A refused call leaves started_ unset, so a later Init with a key still works.
    if (appKey.empty()) {
        Log::Error("LevelPlay: Init refused: the app key is empty");
        return;
    }
    if (started_) return;
    // Set before the runtime answers, so a second Init made while the first is pending is ignored
    // and OnInitCompleted isn't raised for it.
    started_ = true;
    Runtime().Initialize(AdNetwork::LevelPlay, [this](bool ok) {
        if (ok)
            OnInitCompleted.Invoke();
        else
            Log::Error("LevelPlay: initialisation failed");
    });
}

// Forwards one ad's callbacks to this object's events, choosing the rewarded or interstitial set
// by the flag. The loaders call it before storing the ad, so an ad taken from a slot already has
// its handlers.
void LevelPlaySdk::Wire(const std::shared_ptr<FullScreenAd>& ad, bool rewarded) {
    const std::string unit = rewarded ? "rewarded_video" : "interstitial";
    LevelPlayAdInfo info;
    info.adUnit = unit;
    std::weak_ptr<FullScreenAd> weak = ad;
    ad->OnAdFullScreenContentOpened += [this, info, rewarded] {
        if (rewarded)
            OnRewardedOpened.Invoke(info);
        else {
            // An opened interstitial raises two events, opened first and then show succeeded; a
            // rewarded ad raises only its opened event.
            OnInterstitialOpened.Invoke(info);
            OnInterstitialShowSucceeded.Invoke(info);
        }
    };
    ad->OnAdPaid += [this, unit](AdValue value) {
        LevelPlayImpressionData data;
        data.adUnit = unit;
        data.revenueMicros = value.valueMicros;
        // Revenue arrives in millionths of a currency unit: 12500 micros become 0.0125. The exact
        // integer is passed along too.
        data.revenue = static_cast<double>(value.valueMicros) / 1e6;
        data.currency = value.currencyCode;
        OnImpressionDataReady.Invoke(data);
    };
    ad->OnAdFullScreenContentFailed += [this, info, rewarded](std::string error) {
        if (rewarded)
            OnRewardedShowFailed.Invoke(error, info);
        else
            OnInterstitialShowFailed.Invoke(error, info);
    };
    ad->OnUserEarnedReward += [this, info] { OnRewarded.Invoke("DefaultRewardedVideo", info); };
    ad->OnAdFullScreenContentClosed += [this, info, rewarded] {
        if (rewarded)
            OnRewardedClosed.Invoke(info);
        else
            OnInterstitialClosed.Invoke(info);
    };
}

void LevelPlaySdk::LoadInterstitial() {
    Runtime().Load(AdNetwork::LevelPlay, AdFormat::Interstitial, "interstitial", [this](AdLoadAnswer answer) {
        // A failed load leaves the slot alone, so an interstitial loaded earlier can still be
        // shown. A successful one replaces it.
        if (!answer.ad) {
            OnInterstitialLoadFailed.Invoke(answer.error);
            return;
        }
        Wire(answer.ad, false);
        {
            // The lock covers only the assignment, because a listener of the ready event may call
            // ShowInterstitial at once, which takes the same mutex.
            std::lock_guard lock(mutex_);
            interstitial_ = answer.ad;
        }
        LevelPlayAdInfo info;
        info.adUnit = "interstitial";
        OnInterstitialReady.Invoke(info);
    });
}

bool LevelPlaySdk::IsInterstitialReady() {
    std::lock_guard lock(mutex_);
    // A stored ad is not enough: it must also report that it can be shown.
    return interstitial_ && interstitial_->CanShowAd();
}

void LevelPlaySdk::ShowInterstitial() {
    std::shared_ptr<FullScreenAd> ad;
    {
        std::lock_guard lock(mutex_);
        // Emptying the slot under the lock gives the ad to exactly one caller. A second call
        // before the next load finds nothing and ends in the show-failed event.
        ad = std::exchange(interstitial_, nullptr);
    }
    if (ad) {
        ad->Show();
        return;
    }
    LevelPlayAdInfo info;
    info.adUnit = "interstitial";
    // The failure is handed to the runtime for delivery instead of being invoked directly here,
    // like the other answers that come through it.
    Runtime().After(0, [this, info] {
        Runtime().Deliver(AdNetwork::LevelPlay,
                          [this, info] { OnInterstitialShowFailed.Invoke("No interstitial is loaded", info); });
    });
}

void LevelPlaySdk::LoadRewardedVideo() {
    Runtime().Load(AdNetwork::LevelPlay, AdFormat::Rewarded, "rewarded_video", [this](AdLoadAnswer answer) {
        if (!answer.ad) {
            // Unlike the interstitial's failure event, this one carries no error text, so the
            // answer's error is not passed on.
            OnRewardedUnavailable.Invoke();
            return;
        }
        Wire(answer.ad, true);
        {
            std::lock_guard lock(mutex_);
            rewarded_ = answer.ad;
        }
        LevelPlayAdInfo info;
        info.adUnit = "rewarded_video";
        OnRewardedAvailable.Invoke(info);
    });
}

bool LevelPlaySdk::IsRewardedVideoAvailable() {
    std::lock_guard lock(mutex_);
    return rewarded_ && rewarded_->CanShowAd();
}

void LevelPlaySdk::ShowRewardedVideo() {
    std::shared_ptr<FullScreenAd> ad;
    {
        std::lock_guard lock(mutex_);
        // Works as for the interstitial: the slot is emptied first, so one loaded video is shown
        // at most once.
        ad = std::exchange(rewarded_, nullptr);
    }
    if (ad) {
        ad->Show();
        return;
    }
    LevelPlayAdInfo info;
    info.adUnit = "rewarded_video";
    Runtime().After(0, [this, info] {
        Runtime().Deliver(AdNetwork::LevelPlay,
                          [this, info] { OnRewardedShowFailed.Invoke("No rewarded video is loaded", info); });
    });
}

void LevelPlaySdk::LoadBanner(AdPosition position) {
    // One banner exists at a time: loading again destroys the previous one, even if the new load
    // then fails.
    if (bannerId_) Runtime().DestroyBanner(bannerId_);
    bannerId_ = Runtime().LoadBanner(
        AdNetwork::LevelPlay, "banner", 320, position,
        [this](std::string error) {
            LevelPlayAdInfo info;
            info.adUnit = "banner";
            // An empty error text is how the runtime's callback signals success.
            if (error.empty()) {
                OnBannerLoaded.Invoke(info);
            } else {
                OnBannerLoadFailed.Invoke(error);
            }
        },
        [this](AdValue value) {
            LevelPlayAdInfo info;
            info.adUnit = "banner";
            info.revenue = static_cast<double>(value.valueMicros) / 1e6;
            // Raised when the banner reports a paid value, not by DisplayBanner, which only
            // changes visibility.
            OnBannerScreenPresented.Invoke(info);
        });
}

void LevelPlaySdk::DisplayBanner() {
    if (bannerId_) Runtime().SetBannerVisible(bannerId_, true);
}
void LevelPlaySdk::HideBanner() {
    if (bannerId_) Runtime().SetBannerVisible(bannerId_, false);
}
void LevelPlaySdk::DestroyBanner() {
    if (bannerId_) Runtime().DestroyBanner(bannerId_);
    // Cleared so that later display or hide calls do nothing and the next LoadBanner doesn't
    // destroy the same banner again.
    bannerId_ = 0;
}

}  // namespace korveld
