// How the ad-network and consent stand-ins behave in one run: latencies, fill
// and failure rates, expiry, revenue, which thread the callbacks arrive on,
// duplicate and late reward callbacks. Defaults are written once here; a run
// reads assets/config/adnetworks.json and then any "network.key=value" given
// on the command line. Nothing here decides ad policy.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace korveld {

struct AdNetworkSettings {
    double initLatency = 0.5;            // seconds until initialisation completes
    bool initFails = false;              // the completion reports no status
    double loadLatency = 1.0;            // seconds from a load request to its answer
    double fillRate = 1.0;               // share of load answers that carry an ad (0..1)
    double loadFailureRate = 0.0;        // share of load answers that fail with loadErrorText (0..1)
    std::string noFillText = "No Fill";  // error text of an answer without an ad
    std::string loadErrorText = "Network error while loading the ad";
    double showFailureRate = 0.0;  // share of shows that fail (0..1)
    std::string showErrorText = "Ad failed to show: the ad was already used";
    double adExpirySeconds = 3600;       // a loaded full-screen ad can no longer show after this
    bool callbacksOnMainThread = false;  // false: callbacks arrive on the worker thread, as the real ones do
    int duplicateRewardCallbacks = 0;    // extra earned-reward callbacks after the first
    double lateRewardDelay = -1;         // >= 0: one more earned-reward callback this long after the close
    double watchSeconds = 5;             // an advert shown stays up this long before it can be closed
    bool closeByItself = true;           // headless: the advert closes once watchSeconds have passed
    int64_t revenueMicros = 12'000;      // paid value of one impression, in millionths of the currency
    std::string currency = "USD";
    int bannerHeightPixels = 50;  // a standard banner's height as the network reports it
    uint32_t randomStart = 1;     // where the network's random source starts
};

struct ConsentSettings {
    std::string status = "NotRequired";   // Unknown, Required, NotRequired or Obtained at start
    std::string formAnswer = "Obtained";  // what the consent form ends with when shown: Obtained or Required
    std::string updateError;              // non-empty: the consent update fails with this text
    double latency = 0.3;                 // seconds the update (and the form) takes
};

struct AdSdkSettings {
    AdNetworkSettings admob;
    AdNetworkSettings levelplay;
    ConsentSettings consent;

    // Overwrites the values the document names; an unknown section, key or a
    // value of the wrong type or range is an error naming `source` and the
    // key, and leaves *this as it was.
    bool Read(const nlohmann::json& document, const std::string& source, std::string& error);
    // One "section.key=value" assignment (the value read as JSON, else as text).
    bool Assign(const std::string& assignment, std::string& error);
    // The file's values over the defaults; a missing file is the defaults.
    static bool FromFile(const std::string& file, AdSdkSettings& out, std::string& error);
};

}  // namespace korveld
