// Carries what the ad adapters report to the revenue reporter: every paid
// event of AdmobAdsController and LevelPlayAdsController becomes a
// PaidAdAnalytics call, every shown advert an AdAnalysis call, on the
// registered AdsAnalyticsController (nothing while there is none).
//
// It follows the registered adapters: Follow() connects to the ones
// registered now and reconnects when one is replaced, so an adapter that
// starts after the reporter, or a new one after a relaunch, is heard too.
// The connections go with the bridge.
#pragma once

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "game/ads/AdEvents.h"

namespace korveld {

class AdmobAdsController;
class LevelPlayAdsController;

class AdRevenueBridge {
public:
    void Follow();

    // One adapter report, as the reporter takes it. An AdMob payment whose
    // advert or response information was gone is not reported (the reporter
    // takes none without them); a shown advert of a kind no report names is
    // dropped with a warning.
    static void Report(const AdPaidEvent& paid);
    static void Report(const AdImpressionEvent& shown);

private:
    Ref<AdmobAdsController> admob_;
    Ref<LevelPlayAdsController> levelPlay_;
    ScopedConnection admobPaid_, admobShown_, levelPlayPaid_, levelPlayShown_;
    double lastSearch_ = -1;  // real time of the last search for an adapter that was not registered
};

}  // namespace korveld
