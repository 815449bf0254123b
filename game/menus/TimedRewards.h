// Timed rewards: each reward opens again a set time after it was last
// claimed; a claim reports its index to the wallet's TimeRewardCallBack. The
// claim moment is kept in the store ("TimedRewardClaimed"+index, seconds
// since the epoch). A clock set back before a stored claim waits until the
// clock passes that claim plus the interval again, so no setting of the
// clock opens a reward twice in one interval.
#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <vector>

namespace korveld {

class TimedRewards : public Component {
public:
    std::vector<int> intervals{3600};  // seconds between claims, by reward index
    std::vector<Ref<Button>> claimButtons;
    std::vector<Ref<Text>> statusTexts;

    static constexpr const char* kClaimedKey = "TimedRewardClaimed";

    void OnEnable() override { Refresh(); }

    bool IsClaimAvailable(int index) const;
    // Seconds until the reward opens (0 when open).
    int64_t SecondsLeft(int index) const;
    void Claim(int index);
    void Refresh();

    static void Describe(ComponentType<TimedRewards>& t);
};

}  // namespace korveld
