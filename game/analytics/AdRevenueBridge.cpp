/*
 * Turns adapter events into calls on the analytics reporter. Follow is built for repeated calls:
 * it compares the current adapters with the ones it holds and connects the Report handlers when
 * they differ. The handlers keep no state and look the reporter up per event, so an event that
 * arrives while there is none is dropped. Paid events are split by network name, shown ones by the
 * kind of advert.
 */
#include "game/analytics/AdRevenueBridge.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/ads/AdmobAdsController.h"
#include "game/ads/LevelPlayAdsController.h"
#include "game/analytics/AdsAnalyticsController.h"

#include <optional>

namespace korveld {

namespace {

// Exact, case-sensitive match against the enum's name table; empty when no entry matches, so the
// caller picks the fallback.
template <class E>
std::optional<E> Named(const std::string& name) {
    for (auto& [value, text] : KorveldEnumNames(E{}))
        if (name == text) return value;
    return std::nullopt;
}

// The registered adapter; while none is registered, a search of the loaded
// scenes when `search` allows one (it walks every object).
template <class T>
T* Registered(bool search) {
    if (T* registered = SingletonRegistration<T>().Get()) return registered;
    return search ? T::Instance() : nullptr;
}

}  // namespace

void AdRevenueBridge::Follow() {
    // An adapter that is not there is looked for once a second, not every frame.
    const double now = Time::realtimeSinceStartup();
    // The negative start value lets the first call search. After a fruitless search at 10.0 s,
    // calls before 11.0 s use registrations only.
    const bool search = lastSearch_ < 0 || now - lastSearch_ >= 1;
    // Only a different adapter is connected to; one that is not found leaves the held reference
    // and connections alone.
    if (AdmobAdsController* admob = Registered<AdmobAdsController>(search); admob && !(admob_ == admob)) {
        admob_ = admob;
        admobPaid_ = admob->onAdPaid.Connect([](const AdPaidEvent& paid) { Report(paid); });
        admobShown_ = admob->onAdImpression.Connect([](const AdImpressionEvent& shown) { Report(shown); });
    }
    if (LevelPlayAdsController* levelPlay = Registered<LevelPlayAdsController>(search);
        levelPlay && !(levelPlay_ == levelPlay)) {
        levelPlay_ = levelPlay;
        levelPlayPaid_ = levelPlay->onAdPaid.Connect([](const AdPaidEvent& paid) { Report(paid); });
        levelPlayShown_ = levelPlay->onAdImpression.Connect([](const AdImpressionEvent& shown) { Report(shown); });
    }
    if (search && (!admob_ || !levelPlay_)) lastSearch_ = now;
}

void AdRevenueBridge::Report(const AdPaidEvent& paid) {
    AdsAnalyticsController* reporter = AdsAnalyticsController::Instance();
    if (!reporter) return;
    if (paid.network == "LevelPlay") {
        LevelPlayImpression impression{paid.adSourceName, paid.adUnit, paid.instanceName, std::nullopt};
        // Left empty without a revenue, so the reporter can tell a missing amount from a real zero
        // and log it.
        if (paid.hasRevenue) impression.revenue = paid.revenue;
        reporter->PaidAdAnalytics(impression);
        return;
    }
    const AdMobPaidValue value{paid.valueMicros, paid.currency,
                               Named<AdValuePrecision>(paid.precision).value_or(AdValuePrecision::Unknown)};
    const AdMobResponseInfo response{paid.mediationAdapterClassName, paid.adSourceName};
    // Without the advert's response information the payment is not reported.
    reporter->PaidAdAnalytics(paid.adUnit, paid.hasResponseInfo ? &response : nullptr, &value);
}

void AdRevenueBridge::Report(const AdImpressionEvent& shown) {
    AdsAnalyticsController* reporter = AdsAnalyticsController::Instance();
    if (!reporter) return;
    // This table is tried first, so a name present in both would count as an AdType.
    if (std::optional<AdType> type = Named<AdType>(shown.adType)) {
        reporter->AdAnalysis(*type);
    } else if (std::optional<BannerAdTypes> banner = Named<BannerAdTypes>(shown.adType)) {
        reporter->AdAnalysis(*banner);
    } else {
        Log::Warning(shown.network + " reported a shown advert of a kind no report names: \"" + shown.adType + "\"");
    }
}

}  // namespace korveld
