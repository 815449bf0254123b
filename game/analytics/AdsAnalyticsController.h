// Ad revenue and shown-ad reports, fanned out to Firebase, GameAnalytics and
// ByteBrew. Every operation first asks the device's reachability and does
// nothing at all without a network. Firebase receives events only once its
// start-up succeeded (CrashlyticsInit holds the app); GameAnalytics and
// ByteBrew only while their managers exist. Failures of the services are
// logged at error level and never reach the adapters.
//
// AdMob revenue is summed per ad unit (RevenueAccumulator) and reported to
// Firebase from one cent; ByteBrew and GameAnalytics get every paid event.
// The registered reporter hears both ad adapters through its AdRevenueBridge.
#pragma once

#include "game/analytics/AdRevenueBridge.h"
#include "game/analytics/AdRevenueReports.h"
#include "game/util/Singleton.h"

#include <functional>
#include <string>

namespace korveld {

enum class AdType {
    admob_appopen = 0,
    admob_interstitial = 1,
    admob_interstitial_asrewarded = 2,
    admob_rewarded = 3,
    admob_rewarded_interstitial = 4,
    mediated_appopen = 5,
    mediated_interstitial = 6,
    mediated_interstitial_adrewarded = 7,
    mediated_rewarded = 8,
    mediated_rewarded_interstitial = 9,
};
KORVELD_ENUM_NAMES(AdType, {AdType::admob_appopen, "admob_appopen"}, {AdType::admob_interstitial, "admob_interstitial"},
                   {AdType::admob_interstitial_asrewarded, "admob_interstitial_asrewarded"},
                   {AdType::admob_rewarded, "admob_rewarded"},
                   {AdType::admob_rewarded_interstitial, "admob_rewarded_interstitial"},
                   {AdType::mediated_appopen, "mediated_appopen"},
                   {AdType::mediated_interstitial, "mediated_interstitial"},
                   {AdType::mediated_interstitial_adrewarded, "mediated_interstitial_adrewarded"},
                   {AdType::mediated_rewarded, "mediated_rewarded"},
                   {AdType::mediated_rewarded_interstitial, "mediated_rewarded_interstitial"})

enum class BannerAdTypes { _first = 0, _second = 1 };
KORVELD_ENUM_NAMES(BannerAdTypes, {BannerAdTypes::_first, "_first"}, {BannerAdTypes::_second, "_second"})

std::string EventName(AdType type);
std::string EventName(BannerAdTypes type);

class AdsAnalyticsController : public Singleton<AdsAnalyticsController> {
public:
    // LevelPlay: one impression-data report.
    void PaidAdAnalytics(const LevelPlayImpression& impression);
    // AdMob: one paid event of the ad with unit `adString`; null parts do nothing.
    void PaidAdAnalytics(const std::string& adString, const AdMobResponseInfo* responseInfo,
                         const AdMobPaidValue* adValue);
    void AdAnalysis(AdType adType);
    void AdAnalysis(BannerAdTypes bannerType);
    void SendCustomEvent(const std::string& eventName);

    std::string getAdValue(const std::string& adUnit);
    void setAdValue(const std::string& adUnit, const std::string& value);

    // Where the banner event names read the ad policy's settings. Without a
    // reader set, the registered ShowAdsController's; without a policy
    // either, the single AdMob banner.
    static void SetBannerPolicy(std::function<BannerPolicy()> read);

    // Whether Firebase may be sent to: its start-up has published the app.
    static bool FirebaseReady();
    static bool NetworkAvailable();

    void Start() override;
    void Update() override;

private:
    AdRevenueBridge bridge_;
};

// The ByteBrew text of a revenue: the shortest text that reads back as the
// same double, switching to exponent form below 0.0001 ("5E-05").
std::string GeneralNumberText(double value);

}  // namespace korveld
