// The remote ad settings we download: ParseAdsToShowFlagStructList must take
// any body without an exception, give a list or an error naming the address,
// never both; and applying any record it gives must either succeed or stop
// with an error naming the record, leaving the delays whole numbers.
#include "fuzz/documents/DocumentFuzz.h"
#include "game/ads/AdsToShowFlagStruct.h"
#include "game/ads/ShowAdsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <cmath>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kSource = "http://127.0.0.1:8765/ads/AdSettings.json?t=1";

void Parse(std::string_view body) {
    korveld::ParsedAdSettings parsed = korveld::ParseAdsToShowFlagStructList(body, kSource);
    KORVELD_FUZZ_CHECK(parsed.list.has_value() == parsed.error.empty(), "a body gives both or neither of list and error");
    if (!parsed.list) {
        KORVELD_FUZZ_CHECK(parsed.error.find(kSource) != std::string::npos, "the error does not name the address");
        return;
    }
    korveld::World world;
    auto* policy = korveld::GameObject::Create("Policy")->AddComponent<korveld::ShowAdsController>();
    size_t index = 0;
    for (const korveld::AdsToShowFlagStruct& record : parsed.list->AdIds) {
        std::string error;
        const bool applied = korveld::ApplyAdsToShowFlagStruct(record, index, "0.1.0", *policy, error);
        KORVELD_FUZZ_CHECK(applied == error.empty(), "an apply gives both or neither of success and error");
        if (!applied)
            KORVELD_FUZZ_CHECK(error.find("AdIds[" + std::to_string(index) + "]") != std::string::npos,
                               "the error does not name the record");
        for (float delay : {policy->interstitialAdDelayTime, policy->rewardedAdDelayTime, policy->inGameAdsDelayTime})
            KORVELD_FUZZ_CHECK(std::isfinite(delay) && delay == std::floor(delay), "a delay that is not whole");
        ++index;
    }
}

}  // namespace

KORVELD_FUZZ_DOCUMENT(Parse)
