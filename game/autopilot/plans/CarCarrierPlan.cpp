// Car carrier: stop at the loading dock and open the roof, then drive each of
// the three cars into its shown deck volume, working the decks in between.
#include "game/autopilot/MissionPlan.h"
#include "game/session/GameManager.h"
#include "game/session/StaticObjects.h"

namespace korveld {
namespace {
class CarCarrierPlan : public MissionPlan {
public:
    const char* kind() const override { return "car carrier"; }
    std::optional<DriveGoal> Goal(const LevelView& level) const override {
        if (GameObject* dock = level.ShownTagged(StaticObjects::CheckPointParkingTag)) return DriveGoal{dock};
        if (GameObject* deck = level.ShownTagged(StaticObjects::LoaderParkingTag)) {
            DriveGoal goal{deck};
            goal.slow = true;
            return goal;
        }
        return std::nullopt;
    }
    std::vector<WorkButton> Buttons(const LevelView& level) const override {
        GameManager& gm = level.gm;
        return {{gm.openLoaderTopButton},
                {gm.closeLoaderTopButton},
                {gm.openLoaderBottomButton},
                {gm.closeLoaderBottomButton}};
    }
};
}  // namespace
std::unique_ptr<MissionPlan> MakeCarCarrierPlan() { return std::make_unique<CarCarrierPlan>(); }
}  // namespace korveld
