/*
 * Opens rewards on a timer worked out from stored claim moments. SecondsLeft derives the wait from
 * the store, the interval and the clock; IsClaimAvailable and Refresh both build on it, and Claim
 * writes a new moment, informs the wallet and refreshes the labels. No countdown runs here, so
 * buttons and texts change only when Refresh is called.
 */
#include "game/menus/TimedRewards.h"

#include "engine/base/Log.h"
#include "game/data/Data_Container.h"
#include "game/menus/RewardClock.h"

#include <algorithm>
#include <string>

namespace korveld {

KORVELD_COMPONENT(TimedRewards);

void TimedRewards::Describe(ComponentType<TimedRewards>& t) {
    t.Field("intervals", &TimedRewards::intervals)
        .Field("claimButtons", &TimedRewards::claimButtons)
        .Field("statusTexts", &TimedRewards::statusTexts)
        .Operation("Claim", &TimedRewards::Claim)
        .Operation("Refresh", &TimedRewards::Refresh);
}

namespace {
std::string Key(int index) { return TimedRewards::kClaimedKey + std::to_string(index); }
// Seconds since the epoch do not fit the store's 32-bit integers past 2038:
// they are kept as decimal text.
bool Claimed(int index, int64_t& at) {
    const std::string text = World::Current().store().GetString(Key(index), "");
    if (text.empty()) return false;
    // stoll throws when the text does not start with a number or the number does not fit; either
    // way the reward counts as never claimed and is open.
    try {
        at = std::stoll(text);
        return true;
    } catch (const std::exception&) {
        Log::Error("TimedRewards: stored " + Key(index) + " is not a number: \"" + text + "\"; taken as never claimed");
        return false;
    }
}
}  // namespace

int64_t TimedRewards::SecondsLeft(int index) const {
    // An unknown index also yields 0, which is why IsClaimAvailable checks the range itself
    // instead of trusting a zero.
    if (index < 0 || index >= static_cast<int>(intervals.size())) return 0;
    int64_t at = 0;
    if (!Claimed(index, at)) return 0;
    // Claimed at 1000 with an interval of 3600, the reward has 2100 seconds left at 2500; at 5000
    // the result would be -400 and is raised to 0.
    return std::max<int64_t>(0, at + intervals[static_cast<size_t>(index)] - RewardClock::Now());
}

bool TimedRewards::IsClaimAvailable(int index) const {
    return index >= 0 && index < static_cast<int>(intervals.size()) && SecondsLeft(index) == 0;
}

void TimedRewards::Claim(int index) {
    if (!IsClaimAvailable(index)) return;
    int64_t now = RewardClock::Now(), before = 0;
    // After a clock set back, the new claim keeps the later moment.
    if (Claimed(index, before)) now = std::max(now, before);
    // The moment is stored before the wallet is told, so code run by the callback already finds
    // the new claim.
    World::Current().store().SetString(Key(index), std::to_string(now));
    Data_Container::TimeRewardCallBack(index);
    Refresh();
}

void TimedRewards::Refresh() {
    for (size_t i = 0; i < intervals.size(); ++i) {
        const int index = static_cast<int>(i);
        const int64_t left = SecondsLeft(index);
        // The button and text lists may be shorter than the intervals or have unset entries; such
        // rewards still work, just without that control.
        if (i < claimButtons.size() && claimButtons[i]) claimButtons[i]->SetInteractable(left == 0);
        if (i < statusTexts.size() && statusTexts[i])
            statusTexts[i]->text = left == 0 ? "READY" : std::to_string(left / 60) + " MIN";
    }
}

}  // namespace korveld
