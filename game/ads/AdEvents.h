// What the ad adapters tell the revenue and shown-ad reporters: one paid
// event per revenue report of a network and one impression event per shown
// advert, with the ad type the reports name ("admob_interstitial",
// "mediated_rewarded", "_first" for the first banner, ...). Raised on the
// main thread. A paid event carries the network's values as it sent them:
// AdMob's amount in micros with its precision and response names, LevelPlay's
// revenue as its own double (micros would round small impressions away).
#pragma once

#include <cstdint>
#include <string>

namespace korveld {

struct AdPaidEvent {
    std::string network;      // "AdMob", "LevelPlay"
    std::string adUnit;       // AdMob: the ad unit id that names its revenue total; LevelPlay: the SDK's ad unit
    std::string format;       // "interstitial", "rewarded interstitial", "app-open", "banner", "impression"
    int64_t valueMicros = 0;  // AdMob's paid amount; for LevelPlay the revenue rounded, for the inspector
    double revenue = 0;       // currency units, as reported (LevelPlay's value unrounded)
    bool hasRevenue = true;   // LevelPlay: the impression record carried a revenue
    std::string currency;
    std::string precision;  // AdMob: "Unknown", "Estimated", "PublisherProvided", "Precise"
    // AdMob: whether the advert and its response information still existed
    // when the payment arrived; without them nothing is reported.
    bool hasResponseInfo = false;
    std::string mediationAdapterClassName;  // AdMob: of the response
    std::string adSourceName;               // AdMob: the ad source instance name; LevelPlay: the ad network
    std::string instanceName;               // LevelPlay: the mediated instance
};

struct AdImpressionEvent {
    std::string network;
    std::string adUnit;
    std::string adType;  // the report's name for what was shown
};

}  // namespace korveld
