// What the ad network adapters hand to the revenue reporters: a LevelPlay
// impression record, and an AdMob paid event's value and response info. The
// adapters copy their network's callback values into these.
#pragma once

#include "engine/core/FieldIO.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korveld {

struct LevelPlayImpression {
    std::string adNetwork;
    std::string adUnit;
    std::string instanceName;
    std::optional<double> revenue;  // US dollars; a record may come without one
};

enum class AdValuePrecision { Unknown, Estimated, PublisherProvided, Precise };
KORVELD_ENUM_NAMES(AdValuePrecision, {AdValuePrecision::Unknown, "Unknown"}, {AdValuePrecision::Estimated, "Estimated"},
                   {AdValuePrecision::PublisherProvided, "PublisherProvided"}, {AdValuePrecision::Precise, "Precise"})

inline const char* PrecisionName(AdValuePrecision precision) {
    for (auto& [value, name] : KorveldEnumNames(AdValuePrecision{}))
        if (value == precision) return name;
    return "Unknown";
}

struct AdMobPaidValue {
    int64_t valueMicros = 0;  // amount in millionths of the currency
    std::string currencyCode = "USD";
    AdValuePrecision precision = AdValuePrecision::Unknown;
};

struct AdMobResponseInfo {
    std::string mediationAdapterClassName;  // of the response
    std::string adSourceInstanceName;       // of the loaded adapter response
};

// The ad policy's banner settings that name the banner events; the ad policy
// installs the reader (see AdsAnalyticsController::SetBannerPolicy).
struct BannerPolicy {
    bool doShowMediatedBanner = false;
    int bannerCountType = 0;
};

}  // namespace korveld
