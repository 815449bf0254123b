/*
 * Chooses the mission plan for a level and answers the lookups that plans make through LevelView.
 * Both tag lookups share one depth-first walk of the level's objects, and nothing is cached, so
 * each call walks again.
 */
#include "game/autopilot/MissionPlan.h"

#include "engine/core/Transform.h"
#include "game/session/GameManager.h"
#include "game/session/StaticObjects.h"

#include <functional>

namespace korveld {

namespace {

// Depth-first over the level, in hierarchy order; stops when `visit` says so.
bool Visit(GameObject& o, bool shownOnly, const std::function<bool(GameObject&)>& visit) {
    // True here skips the hidden object with its whole subtree, yet lets the walk go on to its
    // siblings.
    if (shownOnly && !o.activeInHierarchy()) return true;
    if (!visit(o)) return false;
    for (Transform* child : o.transform().children())
        if (!Visit(child->gameObject(), shownOnly, visit)) return false;
    return true;
}

GameObject* FindTagged(GameObject& root, const std::string& tag, bool shownOnly) {
    GameObject* found = nullptr;
    Visit(root, shownOnly, [&](GameObject& o) {
        if (o.tag == tag) found = &o;
        // Ends the walk at the first match; otherwise a later one would overwrite it.
        return !found;
    });
    return found;
}

}  // namespace

// Dereferences levelInfo unchecked, so it must be set; Autopilot::Step returns early when it is
// null.
LevelView::LevelView(GameManager& manager) : gm(manager), info(*manager.levelInfo) {}

GameObject* LevelView::ShownTagged(const std::string& tag) const { return FindTagged(info.gameObject(), tag, true); }

bool LevelView::HasTagged(const std::string& tag) const { return FindTagged(info.gameObject(), tag, false) != nullptr; }

GameObject* LevelView::FirstShown(const std::vector<Ref<GameObject>>& objects) {
    for (const Ref<GameObject>& o : objects)
        if (Shown(o)) return o.Get();
    return nullptr;
}

std::unique_ptr<MissionPlan> PlanForLevel(const LevelView& level) {
    using S = StaticObjects;
    if (level.info.levelType == LevelType::OpenWorld) return MakeHitchDeliverPlan();
    // Each Career mission is told by the trigger that starts its approach.
    const std::pair<const char*, std::unique_ptr<MissionPlan> (*)()> byTrigger[] = {
        {S::ParkingCareerTag, MakeParkingPlan},
        {S::CraneParkingTag, MakeCranePlan},
        {S::FuelParkingTag, MakeFuelPlan},
        {S::WoodenParkingTag, MakeWoodenPlan},
        {S::LifterUpTag, MakeForkliftPlan},
        {S::FireExtinguishParkingTag, MakeFirePlan},
        {S::FoodParkingTag, MakeFoodPlan},
        {S::RefuelTankerTag, MakeTankerPlan},
        {S::CheckPointParkingTag, MakeCarCarrierPlan},
    };
    // Row order decides: a level holding both the crane and fuel tags gets the crane plan. Hidden
    // triggers count too, since Step picks the plan only once per GameManager.
    for (const auto& [tag, make] : byTrigger)
        if (level.HasTagged(tag)) return make();
    return nullptr;
}

}  // namespace korveld
