// What the autopilot does in one kind of mission: where the player drives
// next and which HUD buttons finish the job. One small class per kind
// (parking, hitch-and-deliver, crane, fuel, wooden load, forklift, fires,
// food, tanker, car carrier); each only reads what the player can see (the
// shown triggers and markers of the level, the shown buttons) and never
// moves the truck or calls the level controller itself.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/GameObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korveld {

class GameManager;
class LevelInfo;

// A place to drive to: a trigger or marker of the level.
struct DriveGoal {
    Ref<GameObject> target;
    bool stopThere = false;  // come to rest on it (a parking bay fills only while the truck stays inside)
    bool slow = false;       // arrive at a walking pace (a trailer to hitch stands right behind it)
    bool backInto = false;   // when it lies close behind the vehicle, reverse onto it (a trailer's kingpin)
};

// A HUD button of the mission, pressed when it shows; a held one (the forks)
// stays pressed until the job hides it.
struct WorkButton {
    Ref<GameObject> button;
    bool hold = false;
};

// The level as the autopilot sees it.
class LevelView {
public:
    explicit LevelView(GameManager& gm);
    GameManager& gm;
    LevelInfo& info;
    // The first object shown in the level with this tag, or null.
    GameObject* ShownTagged(const std::string& tag) const;
    // Whether the level holds an object with this tag, shown or not.
    bool HasTagged(const std::string& tag) const;
    // The first shown object of the list, or null.
    static GameObject* FirstShown(const std::vector<Ref<GameObject>>& objects);
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};

class MissionPlan {
public:
    virtual ~MissionPlan() = default;
    virtual const char* kind() const = 0;
    // Where to drive now; none while there is nothing to drive to.
    virtual std::optional<DriveGoal> Goal(const LevelView& level) const = 0;
    virtual std::vector<WorkButton> Buttons(const LevelView& level) const = 0;
};

std::unique_ptr<MissionPlan> MakeParkingPlan();
std::unique_ptr<MissionPlan> MakeHitchDeliverPlan();
std::unique_ptr<MissionPlan> MakeCranePlan();
std::unique_ptr<MissionPlan> MakeFuelPlan();
std::unique_ptr<MissionPlan> MakeWoodenPlan();
std::unique_ptr<MissionPlan> MakeForkliftPlan();
std::unique_ptr<MissionPlan> MakeFirePlan();
std::unique_ptr<MissionPlan> MakeFoodPlan();
std::unique_ptr<MissionPlan> MakeTankerPlan();
std::unique_ptr<MissionPlan> MakeCarCarrierPlan();

// The plan for the level's mission, told by its mode and its mission triggers.
std::unique_ptr<MissionPlan> PlanForLevel(const LevelView& level);

}  // namespace korveld
