// The daily reward: one claim per local calendar day, a seven-day cycle of
// amounts. A claim reports its day of the cycle (0..6) and amount to the
// wallet's DailyRewardCallBack. The last claimed day is kept in the store
// ("DailyRewardLastDay", "DailyRewardNextIndex"); a claim opens only on a
// later day than the last claim, so setting the device clock back never opens
// a second claim for a day already claimed, and setting it forward opens
// exactly one. The panel says when the next claim opens.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <vector>

namespace korveld {

class DailyRewards : public Component {
public:
    std::vector<int> rewards{100, 150, 200, 250, 300, 400, 500};  // coins by day of the cycle
    std::vector<Ref<Text>> dayTexts;                              // "DAY 1\n100", by day of the cycle
    std::vector<Ref<GameObject>> claimedMarks;                    // shown over the days claimed in this cycle
    Ref<Button> claimButton;                                      // interactable while a claim is open
    Ref<Text> statusText;                                         // what the player can do next

    static constexpr const char* kLastDayKey = "DailyRewardLastDay";
    static constexpr const char* kNextIndexKey = "DailyRewardNextIndex";

    void OnEnable() override;
    void Update() override;

    bool IsClaimAvailable() const;
    // Claims today's reward when open; true when it paid.
    bool Claim();
    void ClaimReward() { Claim(); }
    void Refresh();

    static void Describe(ComponentType<DailyRewards>& t);

private:
    float sinceRefresh_ = 0;
};

}  // namespace korveld
