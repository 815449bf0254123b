// Index: [gates and names] [paid events] [shown-ad and custom events]
#include "game/analytics/AdsAnalyticsController.h"

#include "engine/base/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "game/ads/ShowAdsController.h"
#include "game/analytics/ByteBrewManager.h"
#include "game/analytics/CrashlyticsInit.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/analytics/RevenueAccumulator.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace korveld {

KORVELD_COMPONENT(AdsAnalyticsController);

// [SECTION] gates and names

namespace {

// Holds the installed banner reader as a world service; until SetBannerPolicy runs, AdAnalysis
// falls back to the ad policy itself.
struct BannerPolicySource : Service {
    std::function<BannerPolicy()> read;
};

// A value without a table entry comes back as its number, so there is a text in either case: an
// unlisted 7 gives "7".
template <class E>
std::string NameOf(E value) {
    for (auto& [v, name] : KorveldEnumNames(E{}))
        if (v == value) return name;
    return std::to_string(static_cast<int>(value));
}

}  // namespace

// These table names are sent as event names, so renaming an entry renames the event in the
// analytics services.
std::string EventName(AdType type) { return NameOf(type); }
std::string EventName(BannerAdTypes type) { return NameOf(type); }

// Writes the shortest digits that read back as the same double, in plain notation for decimal
// exponents from -4 to 14 and in E notation outside: 0.0125 stays 0.0125, 0.00001 becomes 1E-05
// and 1e15 becomes 1E+15. The scientific form is made first because it yields the exponent.
std::string GeneralNumberText(double value) {
    if (value == 0) return "0";
    char digits[40];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
    std::string scientific(digits, end);  // d.ddde[+-]XX
    const size_t e = scientific.find('e');
    // Starts behind the e, so the sign is read too: 1.25e-02 gives -2.
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    if (exponent > -5 && exponent < 15) {
        auto [fixedEnd, ec2] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
        return std::string(digits, fixedEnd);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%sE%c%02d", scientific.substr(0, e).c_str(), exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return text;
}

void AdsAnalyticsController::SetBannerPolicy(std::function<BannerPolicy()> read) {
    WorldService<BannerPolicySource>().read = std::move(read);
}

void AdsAnalyticsController::Start() {
    // Only the registered instance follows the adapters; a duplicate with its own bridge would
    // report the same payments and shown adverts twice.
    if (Instance() == this) bridge_.Follow();
}
void AdsAnalyticsController::Update() {
    if (Instance() == this) bridge_.Follow();
}

bool AdsAnalyticsController::FirebaseReady() {
    CrashlyticsInit* init = CrashlyticsInit::Instance();
    return init && init->app;
}

bool AdsAnalyticsController::NetworkAvailable() { return Reachability::Current() != NetworkReachability::NotReachable; }

// Uses the same store and ad-unit key as the running total in the AdMob PaidAdAnalytics.
std::string AdsAnalyticsController::getAdValue(const std::string& adUnit) {
    return RevenueAccumulator::ReadText(World::Current().store(), adUnit);
}
void AdsAnalyticsController::setAdValue(const std::string& adUnit, const std::string& value) {
    RevenueAccumulator::Write(World::Current().store(), adUnit, value);
}

// [SECTION] paid events

namespace {

// ByteBrew's (text values) and GameAnalytics' "ad_impression", under one handler.
void SendToByteBrewAndGameAnalytics(const std::map<std::string, std::string>& texts, const std::string& byteBrewValue,
                                    const nlohmann::json& gameAnalyticsValue) {
    // A throw ends this block, so when ByteBrew fails GameAnalytics is not asked for this event,
    // but the caller goes on.
    try {
        if (ByteBrewManager* bb = ByteBrewManager::Instance()) {
            // A copy, because the value differs by service: text for ByteBrew, a JSON number for
            // GameAnalytics.
            std::map<std::string, std::string> parameters = texts;
            parameters["value"] = byteBrewValue;
            bb->SendCustomEvent("ad_impression", parameters);
        }
        if (GameAnalyticsController* ga = GameAnalyticsController::Instance()) {
            std::map<std::string, nlohmann::json> fields(texts.begin(), texts.end());
            fields["value"] = gameAnalyticsValue;
            ga->SendCustomEvent("ad_impression", fields);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("ad_impression to ByteBrew or GameAnalytics failed: ") + e.what());
    }
}

}  // namespace

void AdsAnalyticsController::PaidAdAnalytics(const LevelPlayImpression& impression) {
    // Offline impressions are dropped, not queued.
    if (!NetworkAvailable()) return;
    // A record without revenue is reported as no revenue rather than dropped,
    // so the impression still counts; it is logged, since it should not happen.
    if (!impression.revenue)
        Log::Warning("LevelPlay impression of " + impression.adUnit + " came without a revenue; reported as 0");
    const double revenue = impression.revenue.value_or(0.0);
    if (FirebaseReady()) {
        // Handled separately, so a Firebase failure does not keep the event from the other two
        // services.
        try {
            FirebaseAnalytics::LogEvent("ad_impression", {{"ad_platform", std::string("ironSource")},
                                                          {"ad_source", impression.adNetwork},
                                                          {"ad_unit_name", impression.adUnit},
                                                          {"ad_format", impression.instanceName},
                                                          {"currency", std::string("USD")},
                                                          {"value", revenue}});
        } catch (const std::exception& e) {
            Log::Error(std::string("ad_impression to Firebase failed: ") + e.what());
        }
    }
    SendToByteBrewAndGameAnalytics({{"ad_platform", "ironSource"},
                                    {"ad_source", impression.adNetwork},
                                    {"ad_unit_name", impression.adUnit},
                                    {"ad_format", impression.instanceName},
                                    {"currency", "USD"}},
                                   GeneralNumberText(revenue), revenue);
}

void AdsAnalyticsController::PaidAdAnalytics(const std::string& adString, const AdMobResponseInfo* responseInfo,
                                             const AdMobPaidValue* adValue) {
    // Tested before anything is added, so an incomplete or offline payment leaves the stored total
    // untouched.
    if (!adValue || !responseInfo || !NetworkAvailable()) return;
    const double step = RevenueAccumulator::StepAmount(adValue->valueMicros);
    // The amount joins a stored total for this ad unit, and Firebase gets the total rather than
    // the single payment. The callback's answer tells Add whether the total was taken: true after
    // a successful send, false when Firebase is not ready or throws. Catching inside the callback
    // keeps the exception from passing through Add.
    RevenueAccumulator::Add(World::Current().store(), adString, step, [&](double total) {
        if (!FirebaseReady()) return false;  // kept until Firebase can take it
        try {
            FirebaseAnalytics::LogEvent("ad_impression", {{"value", total},
                                                          {"currency", adValue->currencyCode},
                                                          {"precision", std::string(PrecisionName(adValue->precision))},
                                                          {"network", responseInfo->mediationAdapterClassName}});
            return true;
        } catch (const std::exception& e) {
            Log::Error(std::string("ad_impression to Firebase failed: ") + e.what() + "; the total is kept");
            return false;
        }
    });
    // Sent for this payment whatever became of the total above, and as raw millionths: a payment
    // of 2500 micros goes out as the text 2500 and the number 2500, not 0.0025.
    SendToByteBrewAndGameAnalytics({{"ad_platform", "admob"},
                                    {"ad_source", "admob"},
                                    {"ad_unit_name", responseInfo->adSourceInstanceName},
                                    {"ad_format", adString},
                                    {"currency", "USD"}},
                                   std::to_string(adValue->valueMicros), adValue->valueMicros);
}

// [SECTION] shown-ad and custom events

namespace {

// Firebase comes first under its own handler, so its failure does not stop the other services;
// they share one handler, in which a GameAnalytics throw skips ByteBrew. The level lets callers
// weigh a Firebase failure: Error for adverts, Info for custom events.
void SendNamed(const std::string& name, LogLevel firebaseFailureLevel) {
    if (AdsAnalyticsController::FirebaseReady()) {
        try {
            FirebaseAnalytics::LogEvent(name);
        } catch (const std::exception& e) {
            Log::Write(firebaseFailureLevel, "event " + name + " to Firebase failed: " + std::string(e.what()));
        }
    }
    try {
        if (GameAnalyticsController* ga = GameAnalyticsController::Instance()) ga->SendCustomEvent(name);
        if (ByteBrewManager* bb = ByteBrewManager::Instance()) bb->SendCustomEvent(name);
    } catch (const std::exception& e) {
        Log::Error("event " + name + " to GameAnalytics or ByteBrew failed: " + std::string(e.what()));
    }
}

}  // namespace

void AdsAnalyticsController::AdAnalysis(AdType adType) {
    if (!NetworkAvailable()) return;
    SendNamed(EventName(adType), LogLevel::Error);
}

void AdsAnalyticsController::AdAnalysis(BannerAdTypes bannerType) {
    if (!NetworkAvailable()) return;
    BannerPolicy policy;
    // An installed reader goes first, then the live ad policy; with neither, the defaults false
    // and 0 select the single AdMob prefix.
    if (BannerPolicySource* source = FindWorldService<BannerPolicySource>(); source && source->read)
        policy = source->read();
    else if (ShowAdsController* ads = ShowAdsController::Instance())
        policy = {ads->doShowMediatedBanner, static_cast<int>(ads->bannerCountType)};
    // Mediation outweighs the count: true with count 1 gives ad_banner_mediated, false with 1 the
    // double prefix, false with 0 the single one. The type's name is appended with no separator.
    const char* prefix = policy.doShowMediatedBanner   ? "ad_banner_mediated"
                         : policy.bannerCountType != 0 ? "ad_banner_admob_double"
                                                       : "ad_banner_admob_single";
    SendNamed(prefix + EventName(bannerType), LogLevel::Error);
}

void AdsAnalyticsController::SendCustomEvent(const std::string& eventName) {
    if (!NetworkAvailable()) return;
    SendNamed(eventName, LogLevel::Info);
}

}  // namespace korveld
