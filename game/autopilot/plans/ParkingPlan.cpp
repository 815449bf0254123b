// Career parking: through the route's checkpoints, if any, to the marked stop.
#include "game/autopilot/MissionPlan.h"
#include "game/session/GameManager.h"
#include "game/session/StaticObjects.h"

namespace korveld {
namespace {
class ParkingPlan : public MissionPlan {
public:
    const char* kind() const override { return "parking"; }
    // Checkpoints come first: while one is shown, the marked stop is not even looked up, so a
    // level showing both sends the truck to the checkpoint. With no checkpoint shown, the stop is
    // the goal at once.
    std::optional<DriveGoal> Goal(const LevelView& level) const override {
        if (GameObject* checkPoint = LevelView::FirstShown(level.info.checkPoints)) return DriveGoal{checkPoint};
        if (GameObject* stop = level.ShownTagged(StaticObjects::ParkingCareerTag)) return DriveGoal{stop};
        return std::nullopt;
    }
    // Parking has no work buttons to press.
    std::vector<WorkButton> Buttons(const LevelView&) const override { return {}; }
};
}  // namespace
std::unique_ptr<MissionPlan> MakeParkingPlan() { return std::make_unique<ParkingPlan>(); }
}  // namespace korveld
