/*
 * Offers one coin reward per local calendar day from a repeating list. The last claimed day and
 * the next list index are kept in Prefs, and the other methods derive their state from these two
 * values. Claim stores both, pays, and then refreshes the labels, marks and button; Update repeats
 * that refresh to move the countdown.
 */
#include "game/menus/DailyRewards.h"

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "game/data/Data_Container.h"
#include "game/menus/MenuSound.h"
#include "game/menus/RewardClock.h"

namespace korveld {

KORVELD_COMPONENT(DailyRewards);

void DailyRewards::Describe(ComponentType<DailyRewards>& t) {
    t.Field("rewards", &DailyRewards::rewards)
        .Field("dayTexts", &DailyRewards::dayTexts)
        .Field("claimedMarks", &DailyRewards::claimedMarks)
        .Field("claimButton", &DailyRewards::claimButton)
        .Field("statusText", &DailyRewards::statusText)
        .Operation("ClaimReward", &DailyRewards::ClaimReward)
        .Operation("Refresh", &DailyRewards::Refresh);
}

namespace {
// Lower than any stored day, so a player with no claim on record can claim at once.
constexpr int64_t kNeverClaimed = INT32_MIN;

int64_t LastDay() { return Prefs().GetInt(DailyRewards::kLastDayKey, static_cast<int32_t>(kNeverClaimed)); }
int NextIndex(size_t days) {
    const int stored = Prefs().GetInt(DailyRewards::kNextIndexKey, 0);
    // Brings a stored index into range even if the list has changed length or the value is
    // negative: with 7 rewards, 9 becomes 2 and -1 becomes 6. The zero check avoids a division by
    // zero.
    return days == 0 ? 0 : static_cast<int>(((stored % static_cast<int>(days)) + days) % days);
}
}  // namespace

bool DailyRewards::IsClaimAvailable() const {
    // The comparison is strict, so a second claim on the same day, or one after the clock was set
    // back, is refused.
    return !rewards.empty() && RewardClock::LocalDay(RewardClock::Now()) > LastDay();
}

bool DailyRewards::Claim() {
    if (!IsClaimAvailable()) {
        // Brings the button and status back in line with the refused state.
        Refresh();
        return false;
    }
    const int day = NextIndex(rewards.size());
    const int64_t today = RewardClock::LocalDay(RewardClock::Now());
    // The claim is stored before the coins are paid: a failure while paying
    // can lose a payment but never pay the same day twice.
    Prefs().SetInt(kLastDayKey, static_cast<int32_t>(today));
    // After the last reward the index returns to 0, and the following claim starts the list again.
    Prefs().SetInt(kNextIndexKey, (day + 1) % static_cast<int>(rewards.size()));
    MenuSound::Click();
    Data_Container::DailyRewardCallBack(day, rewards[static_cast<size_t>(day)]);
    Refresh();
    return true;
}

void DailyRewards::OnEnable() { Refresh(); }

// Unscaled time keeps the countdown running while game time is frozen.
void DailyRewards::Update() {
    // The countdown reads in minutes: once a second is plenty.
    sinceRefresh_ += Time::unscaledDeltaTime();
    if (sinceRefresh_ >= 1) Refresh();
}

void DailyRewards::Refresh() {
    sinceRefresh_ = 0;
    const int next = NextIndex(rewards.size());
    const bool open = IsClaimAvailable();
    for (size_t i = 0; i < dayTexts.size() && i < rewards.size(); ++i)
        if (dayTexts[i]) dayTexts[i]->text = "DAY " + std::to_string(i + 1) + "\n" + std::to_string(rewards[i]);
    // Marks show for days before the next one; once the index wraps to 0 they are all hidden.
    for (size_t i = 0; i < claimedMarks.size(); ++i)
        if (claimedMarks[i]) claimedMarks[i]->SetActive(static_cast<int>(i) < next);
    if (claimButton) claimButton->SetInteractable(open);
    if (!statusText) return;
    if (open) {
        statusText->text = "CLAIM DAY " + std::to_string(next + 1) + ": " +
                           std::to_string(rewards.empty() ? 0 : rewards[static_cast<size_t>(next)]) + " COINS";
        return;
    }
    const int64_t now = RewardClock::Now();
    // A clock set back before the last claim waits for the day after that claim.
    const int64_t daysAhead = LastDay() - RewardClock::LocalDay(now);
    // After a claim today daysAhead is 0 and only the time to midnight counts. If the last claim
    // was on day 100 and the clock now says day 98 with 3600 seconds left, the wait is 3600 + 2 *
    // 86400 = 176400 seconds, shown as 49 H 0 MIN.
    const int64_t left = RewardClock::SecondsToNextLocalDay(now) + daysAhead * 86400;
    statusText->text =
        "NEXT REWARD IN " + std::to_string(left / 3600) + " H " + std::to_string(left % 3600 / 60) + " MIN";
}

}  // namespace korveld
