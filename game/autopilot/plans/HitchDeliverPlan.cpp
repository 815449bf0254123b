// Open World: up to the waiting trailer (backing onto it when it stands behind
// the truck) and hitch it, then over the route's
// checkpoints to the bay before the destination, and stay in the bay.
#include "engine/core/Transform.h"
#include "game/autopilot/MissionPlan.h"
#include "game/session/GameManager.h"
#include "game/session/StaticObjects.h"

namespace korveld {
namespace {
GameObject* Connector(GameObject& trailer) {
    for (Transform* child : trailer.transform().children())
        if (child->gameObject().tag == StaticObjects::TrailerConnectorTag) return &child->gameObject();
    return nullptr;
}

class HitchDeliverPlan : public MissionPlan {
public:
    const char* kind() const override { return "hitch-and-deliver"; }
    std::optional<DriveGoal> Goal(const LevelView& level) const override {
        GameManager& gm = level.gm;
        if (LevelView::Shown(gm.trailerObj)) {
            GameObject* connector = Connector(*gm.trailerObj);
            DriveGoal goal{connector ? connector : gm.trailerObj.Get()};
            goal.slow = true;
            goal.backInto = true;
            return goal;
        }
        if (LevelView::Shown(level.info.pathTriggersObj))
            for (Transform* child : level.info.pathTriggersObj->transform().children())
                if (child->gameObject().activeSelf()) return DriveGoal{&child->gameObject()};
        if (LevelView::Shown(level.info.parkingPoint)) {
            DriveGoal goal{level.info.parkingPoint};
            goal.stopThere = true;
            return goal;
        }
        return std::nullopt;
    }
    std::vector<WorkButton> Buttons(const LevelView& level) const override { return {{level.gm.attachTrailerButton}}; }
};
}  // namespace
std::unique_ptr<MissionPlan> MakeHitchDeliverPlan() { return std::make_unique<HitchDeliverPlan>(); }
}  // namespace korveld
