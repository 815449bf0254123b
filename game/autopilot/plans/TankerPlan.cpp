// Tanker: to the depot with the tanker, then refuel it.
#include "game/autopilot/MissionPlan.h"
#include "game/session/GameManager.h"
#include "game/session/StaticObjects.h"

namespace korveld {
namespace {
class TankerPlan : public MissionPlan {
public:
    const char* kind() const override { return "tanker"; }
    // Worked out afresh from what the level shows at each call, with nothing kept in the plan; an
    // empty result means no object with the tag is shown.
    std::optional<DriveGoal> Goal(const LevelView& level) const override {
        if (GameObject* stop = level.ShownTagged(StaticObjects::RefuelTankerTag)) return DriveGoal{stop};
        return std::nullopt;
    }
    // The same single button, whatever the level shows.
    std::vector<WorkButton> Buttons(const LevelView& level) const override { return {{level.gm.refuelTankerButton}}; }
};
}  // namespace
std::unique_ptr<MissionPlan> MakeTankerPlan() { return std::make_unique<TankerPlan>(); }
}  // namespace korveld
