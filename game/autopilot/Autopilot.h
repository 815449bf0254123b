// The autopilot: plays a level as a player would, through the player's own
// controls only. Each frame, before the frame runs, it looks at what shows
// (the intro's start buttons, the mission's work buttons, the driving panel)
// and presses or holds HUD buttons through the UI's pointer (as a finger
// would, at the button's centre), or drives: it asks the mission's plan where
// to go, finds a path there on the navigation mesh and holds the pedal and
// steering buttons of the vehicle package (PathFollower). It never moves the
// truck and never calls the level controller.
//
// A scenario can send it to a named object instead (DriveTo): it then drives
// there and presses nothing.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/vehicle/TouchButton.h"
#include "game/autopilot/MissionPlan.h"
#include "game/autopilot/PathFollower.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korveld {

class GameManager;

class Autopilot {
public:
    using Trace = std::function<void(const std::string&)>;
    // `trace` hears the autopilot's own decisions (targets, paths, buttons, stuck recoveries).
    explicit Autopilot(Trace trace = {});
    ~Autopilot();

    // One frame's decisions; call it before the frame runs.
    void Step();

    // Drive to this object and stop on it; the mission's own goals and buttons wait meanwhile.
    void DriveTo(Ref<GameObject> target);
    // True once the vehicle stands still within `radius` metres of the DriveTo target.
    bool Arrived(float radius = 4.0f) const;
    void StopDriving();

    // The mission's kind once the level is laid out ("" before).
    std::string missionKind() const { return plan_ ? plan_->kind() : ""; }
    int stuckRecoveries() const { return follower_.stuckRecoveries(); }

    // Lets go of every pedal, steering button and held HUD button.
    void ReleaseAll();

private:
    void Say(const std::string& line) const;
    void Hold(TouchRole role, bool down);
    bool PressShownHud(GameManager& gm, const LevelView& level);
    void Drive(GameManager& gm, const DriveGoal& goal);
    void Coast(float speed);
    void Plan(const Vector3& from, const DriveGoal& goal);
    // The places to drive through, the last or the last but one being `to`: the
    // level's route points on the way, and with `onward` the one after `to`.
    std::vector<Vector3> RouteTo(const Vector3& from, const Vector3& to, bool onward);

    Trace trace_;
    std::unique_ptr<MissionPlan> plan_;
    Ref<GameManager> planFor_;
    PathFollower follower_;
    Ref<GameObject> override_;
    Ref<GameObject> goalObject_, vehicleFor_;
    Vector3 goalAt_{0.0f};
    double replanAt_ = 0.0;
    double reportAt_ = 0.0;
    size_t routeNext_ = 0;  // the first map point not yet reached  // the next trace line on where the vehicle is
    Ref<GameObject> held_;  // a HUD button held down by the pointer
    Ref<GameObject> lastPressed_;  // pressed once; pressed again only after it hid and showed again
    double shownSince_ = -1.0;
    std::array<Ref<TouchButton>, 7> controls_;  // by TouchRole
};

}  // namespace korveld
