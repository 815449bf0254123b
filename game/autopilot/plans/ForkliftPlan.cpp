// Forklift: to the load, hold the lift button until the forks are up, then to
// the drop and hold the lowering button until they are down.
#include "game/autopilot/MissionPlan.h"
#include "game/session/GameManager.h"
#include "game/session/StaticObjects.h"

namespace korveld {
namespace {
class ForkliftPlan : public MissionPlan {
public:
    const char* kind() const override { return "forklift"; }
    std::optional<DriveGoal> Goal(const LevelView& level) const override {
        // The load waits on the ground until the pick-up approach takes it onto the forks.
        const char* tag =
            LevelView::Shown(level.info.pickupBox) ? StaticObjects::LifterUpTag : StaticObjects::LifterDownTag;
        if (GameObject* stop = level.ShownTagged(tag)) return DriveGoal{stop};
        return std::nullopt;
    }
    std::vector<WorkButton> Buttons(const LevelView& level) const override {
        return {{level.gm.lifterUpButton, true}, {level.gm.lifterDownButton, true}};
    }
};
}  // namespace
std::unique_ptr<MissionPlan> MakeForkliftPlan() { return std::make_unique<ForkliftPlan>(); }
}  // namespace korveld
