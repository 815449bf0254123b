// The remote ad settings document: {"AdIds": [record, ...]}, one record per
// app keyed by its package identifier, read by exact, case-sensitive key
// names (unknown keys are ignored). A key that is missing leaves the
// record's default; a key of the wrong type is remembered as a problem of
// that field, so applying the record stops there with a message naming it.
// The three delays travel as texts holding whole seconds.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korveld {

class ShowAdsController;

struct AdsToShowFlagStruct {
    std::string BundleId;
    bool ShowAdsFlag = false;
    bool DoShowMediatedBanner = false;
    bool DoShowMediatedAppOpen = false;
    bool DoShowAppOpenAfterAd = false;
    bool ShowCustomNativeAdsFlag = false;
    bool ShowBannerAdsFlag = true;
    bool ShowAppOpenAdsFlag = true;
    bool ShowRewardedAdsFlag = true;
    bool ShowInGameAds = true;
    std::string InGameAdsDelayTime = "120";
    bool IsAdmobLimited = false;
    bool DoShowAdsOnVehiclePickup = true;
    std::string BundleVersionCode;
    std::string InterstitialAdDelayTime = "10";
    std::string RewardedAdDelayTime = "30";

    // Fields whose value had the wrong type: name -> what was wrong.
    std::map<std::string, std::string> problems;
};

struct AdsToShowFlagStructList {
    std::vector<AdsToShowFlagStruct> AdIds;
};

struct ParsedAdSettings {
    std::optional<AdsToShowFlagStructList> list;  // set when the document has the expected shape
    std::string error;                            // names the source otherwise
    std::vector<std::string> skipped;             // records that are not objects, each named by index
};

// Never throws. A body that is not JSON, not an object, or whose "AdIds" is
// missing or not a list gives an error naming `source`.
ParsedAdSettings ParseAdsToShowFlagStructList(std::string_view body, std::string_view source);

// A delay text as whole seconds: decimal, 32-bit, an optional sign and
// surrounding white space allowed. Nothing for anything else.
std::optional<int> ParseWholeSeconds(std::string_view text);

// Copies the record's values into the policy in the documented order; with
// `versionName` equal to BundleVersionCode, then clears the seven ad
// switches. False, with `error` naming the record and field, at the first
// field with a problem: the values before it stay copied.
bool ApplyAdsToShowFlagStruct(const AdsToShowFlagStruct& record, size_t index, const std::string& versionName,
                              ShowAdsController& policy, std::string& error);

}  // namespace korveld
