/*
 * Sends shown-ad and paid-ad events to Firebase behind the sendAnalytics switch, logging standard
 * exceptions instead of passing them to the caller. LevelPlay impressions go out one by one. AdMob
 * payments are first summed per ad unit by RevenueAccumulator, which calls back into this code
 * once a total is large enough to report. The registrations of the three placeholder components
 * are kept here as well.
 */
#include "game/analytics/QuarnAnalysisManager.h"

#include "engine/base/Log.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "engine/sdk/LevelPlaySdk.h"
#include "game/analytics/FirebasePlaceholders.h"
#include "game/analytics/RevenueAccumulator.h"

namespace korveld {

KORVELD_COMPONENT(QuarnAnalysisManager);
KORVELD_COMPONENT(FireBaseAnalytics);
KORVELD_COMPONENT(FireBaseAnalyticsInitializer);
KORVELD_COMPONENT(MyFireBaseRemoteConfig);

void QuarnAnalysisManager::OnApplicationPause(bool paused) { WorldService<LevelPlaySdk>().OnApplicationPause(paused); }

void QuarnAnalysisManager::AdAnalysis(const std::string& eventName) {
    if (!sendAnalytics) return;
    try {
        FirebaseAnalytics::LogEvent(eventName);
    } catch (const std::exception& e) {
        Log::Error("event " + eventName + " to Firebase failed: " + std::string(e.what()));
    }
}

void QuarnAnalysisManager::PaidAdAnalytics(const LevelPlayImpression& impression) {
    if (!sendAnalytics) return;
    try {
        // An impression without a revenue is still sent, with value 0, and the currency is always
        // the fixed text "USD".
        FirebaseAnalytics::LogEvent("ad_impression", {{"ad_platform", std::string("ironSource")},
                                                      {"ad_source", impression.adNetwork},
                                                      {"ad_unit_name", impression.adUnit},
                                                      {"ad_format", impression.instanceName},
                                                      {"currency", std::string("USD")},
                                                      {"value", impression.revenue.value_or(0.0)}});
    } catch (const std::exception& e) {
        Log::Error(std::string("ad_impression to Firebase failed: ") + e.what());
    }
}

void QuarnAnalysisManager::PaidAdAnalytics(const std::string& adString, const AdMobResponseInfo* responseInfo,
                                           const AdMobPaidValue* adValue) {
    // Tested before the accumulator is touched, so a payment that arrives while sending is
    // switched off, or with a part missing, adds nothing to the stored total.
    if (!sendAnalytics || !adValue || !responseInfo) return;
    // Add calls the lambda before it returns, so capturing the parameters by reference is valid.
    // With payments of 4000 micros each, the first two are only stored (0.004, then 0.008) and the
    // third sends 0.012. Currency, precision and network are those of the payment that reached the
    // limit, although the value also covers the earlier ones.
    RevenueAccumulator::Add(
        World::Current().store(), adString, RevenueAccumulator::StepAmount(adValue->valueMicros), [&](double total) {
            try {
                FirebaseAnalytics::LogEvent("ad_impression",
                                            {{"value", total},
                                             {"currency", adValue->currencyCode},
                                             {"precision", std::string(PrecisionName(adValue->precision))},
                                             {"network", responseInfo->mediationAdapterClassName}});
                return true;
            } catch (const std::exception& e) {
                Log::Error(std::string("ad_impression to Firebase failed: ") + e.what() + "; the total is kept");
                // False makes Add store the whole total, so this unit's next payment tries again
                // with its own amount added.
                return false;
            }
        });
}

}  // namespace korveld
