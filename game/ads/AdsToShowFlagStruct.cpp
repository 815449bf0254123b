/*
 * Turns a settings body into ad records and, in a separate step, copies one record into the ad
 * policy. Parsing fails as a whole only when the body's outer shape is wrong: an element that is
 * not a record is listed and left out, and a value of the wrong type is noted in its record's
 * problems. Those notes take effect in the apply step, which stops at the first bad value and
 * reports it. Delays travel as text and become numbers only there.
 */
#include "game/ads/AdsToShowFlagStruct.h"

#include "engine/base/JsonFile.h"
#include "engine/net/JsonBody.h"
#include "game/ads/ShowAdsController.h"

#include <cctype>
#include <charconv>
#include <functional>

namespace korveld {

namespace {

// A missing key is no problem and leaves `out` at the record's default. A null, a number or the
// text "true" is noted under the key and leaves `out` alone too, so the default must not be taken
// for a value that was sent.
void ReadBool(const nlohmann::json& record, const char* key, bool& out, AdsToShowFlagStruct& into) {
    auto it = record.find(key);
    if (it == record.end()) return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        into.problems[key] = "expected true or false, got " + JsonExcerpt(*it);
}

// Follows the same contract as ReadBool. The delays are read through here as well, so a bare 30 in
// the body is noted as a problem while "30" passes.
void ReadText(const nlohmann::json& record, const char* key, std::string& out, AdsToShowFlagStruct& into) {
    auto it = record.find(key);
    if (it == record.end()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        into.problems[key] = "expected a text, got " + JsonExcerpt(*it);
}

}  // namespace

ParsedAdSettings ParseAdsToShowFlagStructList(std::string_view body, std::string_view source) {
    ParsedAdSettings parsed;
    JsonBody json = ParseJsonBody(body, source);
    if (!json) {
        parsed.error = json.error;
        return parsed;
    }
    const nlohmann::json& root = *json.value;
    const std::string where(source);
    if (!root.is_object()) {
        parsed.error = where + ": expected an object with \"AdIds\", got " + JsonExcerpt(root);
        return parsed;
    }
    auto ids = root.find("AdIds");
    if (ids == root.end() || !ids->is_array()) {
        parsed.error = where + ": \"AdIds\" must be a list of records" +
                       (ids == root.end() ? std::string(" (missing)") : ", got " + JsonExcerpt(*ids));
        return parsed;
    }
    AdsToShowFlagStructList list;
    size_t index = 0;
    for (const nlohmann::json& record : *ids) {
        if (!record.is_object()) {
            parsed.skipped.push_back(where + ": AdIds[" + std::to_string(index) +
                                     "] is not a record: " + JsonExcerpt(record));
            // The index counts skipped elements too, so the message gives the place in the body.
            // The finished list closes the gap: when element 0 is skipped, element 1 of the body
            // lands at place 0 of AdIds.
            ++index;
            continue;
        }
        AdsToShowFlagStruct r;
        ReadText(record, "BundleId", r.BundleId, r);
        ReadBool(record, "ShowAdsFlag", r.ShowAdsFlag, r);
        ReadBool(record, "DoShowMediatedBanner", r.DoShowMediatedBanner, r);
        ReadBool(record, "DoShowMediatedAppOpen", r.DoShowMediatedAppOpen, r);
        ReadBool(record, "DoShowAppOpenAfterAd", r.DoShowAppOpenAfterAd, r);
        ReadBool(record, "ShowCustomNativeAdsFlag", r.ShowCustomNativeAdsFlag, r);
        ReadBool(record, "ShowBannerAdsFlag", r.ShowBannerAdsFlag, r);
        ReadBool(record, "ShowAppOpenAdsFlag", r.ShowAppOpenAdsFlag, r);
        ReadBool(record, "ShowRewardedAdsFlag", r.ShowRewardedAdsFlag, r);
        ReadBool(record, "ShowInGameAds", r.ShowInGameAds, r);
        ReadText(record, "InGameAdsDelayTime", r.InGameAdsDelayTime, r);
        ReadBool(record, "IsAdmobLimited", r.IsAdmobLimited, r);
        ReadBool(record, "DoShowAdsOnVehiclePickup", r.DoShowAdsOnVehiclePickup, r);
        ReadText(record, "BundleVersionCode", r.BundleVersionCode, r);
        ReadText(record, "InterstitialAdDelayTime", r.InterstitialAdDelayTime, r);
        ReadText(record, "RewardedAdDelayTime", r.RewardedAdDelayTime, r);
        list.AdIds.push_back(std::move(r));
        ++index;
    }
    // Reached only when the outer shape was right; the error returns above leave `list` unset by
    // this function. An empty "AdIds" array arrives here as an empty list without an error.
    parsed.list = std::move(list);
    return parsed;
}

// Takes surrounding blanks and one leading sign: " +15 " gives 15 and "-5" gives -5. Empty or
// blank text gives nullopt, not 0.
std::optional<int> ParseWholeSeconds(std::string_view text) {
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for bytes beyond ASCII.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars reads a minus but no plus, so the plus is removed by hand. Without this test
        // "+-5" would pass as -5.
        if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "1.5" reads 1 with `end` at the dot
    // and is refused here. A number too large for an int sets `ec`.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Writes straight into `policy` with no rollback: on false, the values before the bad one are
// already applied and `error` names the key that stopped it.
bool ApplyAdsToShowFlagStruct(const AdsToShowFlagStruct& r, size_t index, const std::string& versionName,
                              ShowAdsController& policy, std::string& error) {
    const std::string where = "remote ad settings, record AdIds[" + std::to_string(index) + "] (" + r.BundleId + ")";
    auto failed = [&](const char* key) {
        auto it = r.problems.find(key);
        if (it == r.problems.end()) return false;
        error = where + ": \"" + key + "\": " + it->second + "; the record's later values are not applied";
        return true;
    };
    auto flag = [&](const char* key, bool value, bool& into) {
        if (failed(key)) return false;
        into = value;
        return true;
    };
    auto delay = [&](const char* key, const std::string& text, float& into) {
        if (failed(key)) return false;
        std::optional<int> seconds = ParseWholeSeconds(text);
        if (!seconds) {
            error = where + ": \"" + key + "\": \"" + text.substr(0, 40) +
                    "\" is not a whole number of seconds; the record's later values are not applied";
            return false;
        }
        into = static_cast<float>(*seconds);
        return true;
    };
    // The && chain stops at the first failure, so the order of these lines decides what has been
    // written by then. A bad InGameAdsDelayTime leaves the nine flags above it copied and
    // everything below untouched. BundleVersionCode is only checked, not copied, because the
    // comparison below needs a valid text.
    const bool copied = flag("ShowAdsFlag", r.ShowAdsFlag, policy.showInterstitialAdsFlag) &&
                        flag("ShowAppOpenAdsFlag", r.ShowAppOpenAdsFlag, policy.showAppOpenAdsFlag) &&
                        flag("DoShowMediatedBanner", r.DoShowMediatedBanner, policy.doShowMediatedBanner) &&
                        flag("DoShowMediatedAppOpen", r.DoShowMediatedAppOpen, policy.doShowMediatedAppOpen) &&
                        flag("DoShowAppOpenAfterAd", r.DoShowAppOpenAfterAd, policy.doShowAppOpenAfterAd) &&
                        flag("ShowCustomNativeAdsFlag", r.ShowCustomNativeAdsFlag, policy.showCustomNativeAdsFlag) &&
                        flag("ShowBannerAdsFlag", r.ShowBannerAdsFlag, policy.showBannerAdsFlag) &&
                        flag("ShowRewardedAdsFlag", r.ShowRewardedAdsFlag, policy.showRewardedAdsFlag) &&
                        flag("ShowInGameAds", r.ShowInGameAds, policy.doShowInGameAds) &&
                        delay("InGameAdsDelayTime", r.InGameAdsDelayTime, policy.inGameAdsDelayTime) &&
                        flag("IsAdmobLimited", r.IsAdmobLimited, policy.isAdmobLimited) &&
                        flag("DoShowAdsOnVehiclePickup", r.DoShowAdsOnVehiclePickup, policy.doShowAdsOnVehiclePickup) &&
                        delay("InterstitialAdDelayTime", r.InterstitialAdDelayTime, policy.interstitialAdDelayTime) &&
                        delay("RewardedAdDelayTime", r.RewardedAdDelayTime, policy.rewardedAdDelayTime) &&
                        !failed("BundleVersionCode");
    if (!copied) return false;
    // Compares exact text, so "1.2" does not match "1.2.0". This must follow the copying, which
    // would otherwise overwrite the false values. The mediated flags, doShowAppOpenAfterAd,
    // isAdmobLimited and the delays keep what the record gave, and a match still counts as
    // success.
    if (versionName == r.BundleVersionCode) {
        policy.showInterstitialAdsFlag = false;
        policy.showAppOpenAdsFlag = false;
        policy.showCustomNativeAdsFlag = false;
        policy.showRewardedAdsFlag = false;
        policy.showBannerAdsFlag = false;
        policy.doShowInGameAds = false;
        policy.doShowAdsOnVehiclePickup = false;
    }
    return true;
}

}  // namespace korveld
