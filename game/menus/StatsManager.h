// The player statistics panel: trucks owned, levels completed, distance,
// money earned and company worth, read from the player's data when shown.
#pragma once

#include "engine/ui/Text.h"

namespace korveld {

class StatsManager : public Component {
public:
    Ref<GameObject> statsPanel;
    Ref<Text> trucksOwnedText, levelsCompletedText, totalMoneyEarnedText, distanceTravelledText, companyWorthText;

    void OpenStatsPanel();
    void CloseStatsPanel();
    void SetStats();

    static void Describe(ComponentType<StatsManager>& t);
};

}  // namespace korveld
