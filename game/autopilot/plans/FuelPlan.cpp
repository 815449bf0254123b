// Fuel: to the fuel pump, then fill the tank.
#include "game/autopilot/MissionPlan.h"
#include "game/session/GameManager.h"
#include "game/session/StaticObjects.h"

namespace korveld {
namespace {
class FuelPlan : public MissionPlan {
public:
    const char* kind() const override { return "fuel"; }
    // Depends only on whether an object with the fuel stop's tag is shown at this moment, so the
    // goal goes away by itself once the stop is hidden.
    std::optional<DriveGoal> Goal(const LevelView& level) const override {
        if (GameObject* stop = level.ShownTagged(StaticObjects::FuelParkingTag)) return DriveGoal{stop};
        return std::nullopt;
    }
    // Offered whether or not the stop has been reached.
    std::vector<WorkButton> Buttons(const LevelView& level) const override { return {{level.gm.fuelButton}}; }
};
}  // namespace
std::unique_ptr<MissionPlan> MakeFuelPlan() { return std::make_unique<FuelPlan>(); }
}  // namespace korveld
