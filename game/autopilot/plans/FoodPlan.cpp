// Food: one stop per person waiting, taken in order; the next one shows when
// the job at the last is done.
#include "game/autopilot/MissionPlan.h"
#include "game/session/GameManager.h"

namespace korveld {
namespace {
class FoodPlan : public MissionPlan {
public:
    const char* kind() const override { return "food"; }
    std::optional<DriveGoal> Goal(const LevelView& level) const override {
        if (GameObject* target = LevelView::FirstShown(level.info.checkPoints)) return DriveGoal{target};
        return std::nullopt;
    }
    std::vector<WorkButton> Buttons(const LevelView& level) const override { return {{level.gm.giveFoodButton}}; }
};
}  // namespace
std::unique_ptr<MissionPlan> MakeFoodPlan() { return std::make_unique<FoodPlan>(); }
}  // namespace korveld
