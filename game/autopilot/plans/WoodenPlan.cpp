// Wooden load: to the yard's stop with the timber trailer, then unhitch it.
#include "game/autopilot/MissionPlan.h"
#include "game/session/GameManager.h"
#include "game/session/StaticObjects.h"

namespace korveld {
namespace {
class WoodenPlan : public MissionPlan {
public:
    const char* kind() const override { return "wooden load"; }
    std::optional<DriveGoal> Goal(const LevelView& level) const override {
        if (GameObject* stop = level.ShownTagged(StaticObjects::WoodenParkingTag)) return DriveGoal{stop};
        return std::nullopt;
    }
    std::vector<WorkButton> Buttons(const LevelView& level) const override { return {{level.gm.detachTrailerButton}}; }
};
}  // namespace
std::unique_ptr<MissionPlan> MakeWoodenPlan() { return std::make_unique<WoodenPlan>(); }
}  // namespace korveld
