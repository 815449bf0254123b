// What the ad adapters tell the revenue and shown-ad reporters: one paid
// event per revenue report of a network (value in micros and its currency)
// and one impression event per shown advert, with the ad type the reports
// name ("admob_interstitial", "mediated_rewarded", ...). Raised on the main
// thread.
#pragma once

#include <cstdint>
#include <string>

namespace korveld {

struct AdPaidEvent {
    std::string network;  // "AdMob", "LevelPlay"
    std::string adUnit;
    std::string format;  // "interstitial", "rewarded interstitial", "rewarded video", "app-open", "banner"
    int64_t valueMicros = 0;
    std::string currency;
    std::string responseInfo;
};

struct AdImpressionEvent {
    std::string network;
    std::string adUnit;
    std::string adType;  // the report's name for what was shown
};

}  // namespace korveld
