// Crane: under the crane, lower it and turn it over the truck, then take the
// load to the bay and stay there until the bar is full.
#include "game/autopilot/MissionPlan.h"
#include "game/session/GameManager.h"

namespace korveld {
namespace {
class CranePlan : public MissionPlan {
public:
    const char* kind() const override { return "crane"; }
    std::optional<DriveGoal> Goal(const LevelView& level) const override {
        if (LevelView::Shown(level.info.craneParkingPoint)) return DriveGoal{level.info.craneParkingPoint};
        if (LevelView::Shown(level.info.parkingPoint)) {
            DriveGoal goal{level.info.parkingPoint};
            goal.stopThere = true;
            return goal;
        }
        return std::nullopt;
    }
    std::vector<WorkButton> Buttons(const LevelView& level) const override {
        return {{level.gm.lowerCraneButton}, {level.gm.rotateCraneButton}};
    }
};
}  // namespace
std::unique_ptr<MissionPlan> MakeCranePlan() { return std::make_unique<CranePlan>(); }
}  // namespace korveld
