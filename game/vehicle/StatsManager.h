// The player statistics panel: trucks owned, levels completed, distance,
// money earned and company worth.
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

// Shows the shadow object exactly when the quality level uses shadows.
class CheckShadowsToUse : public Component {
public:
    Ref<GameObject> shadowObject;
    void Start() override;
    static void Describe(ComponentType<CheckShadowsToUse>& t) { t.Field("shadowObject", &CheckShadowsToUse::shadowObject); }
};

}  // namespace korveld
