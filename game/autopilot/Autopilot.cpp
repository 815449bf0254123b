#include "game/autopilot/Autopilot.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvents.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/MobileControls.h"
#include "engine/vehicle/PlayerCarInput.h"
#include "engine/vehicle/SteeringWheel.h"
#include "engine/vehicle/TouchButton.h"
#include "game/map/MapPoints.h"
#include "game/session/GameManager.h"

#include <cmath>
#include <cstdio>

namespace korveld {

namespace {

constexpr double kReactionSeconds = 0.3;  // a player sees a button, then presses it
constexpr double kReplanSeconds = 1.0;
constexpr int32_t kRoadAreas = 1;  // walkable ground, as the route line uses

GameObject* Child(const Ref<GameObject>& parent, const char* name) {
    if (!parent) return nullptr;
    for (Transform* child : parent->transform().children())
        if (child->gameObject().name == name) return &child->gameObject();
    return nullptr;
}

bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }

// The pedal and steering buttons, looked up once per level (a scene search) and kept.
TouchButton* Control(Ref<TouchButton>& kept, TouchRole role) {
    if (!kept) kept = TouchButton::Find(role);
    return kept.Get();
}

Vector2 CentreOf(const GameObject& o) {
    const RectTransform* rt = o.GetComponent<RectTransform>();
    return rt ? rt->screenRect().center() : Vector2(0.0f);
}

std::string Where(const Vector3& p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.z);
    return text;
}

}  // namespace

Autopilot::Autopilot(Trace trace) : trace_(std::move(trace)), follower_({}, trace_) {}

Autopilot::~Autopilot() {
    if (World::CurrentOrNull()) ReleaseAll();
}

void Autopilot::Say(const std::string& line) const {
    if (trace_) trace_(line);
}

void Autopilot::DriveTo(Ref<GameObject> target) {
    override_ = std::move(target);
    goalObject_ = {};
}

void Autopilot::StopDriving() {
    override_ = {};
    goalObject_ = {};
    ReleaseAll();
}

bool Autopilot::Arrived(float radius) const {
    GameManager* gm = GameManager::Instance();
    if (!override_ || !gm || !gm->vehicleObj) return false;
    const CarController* car = gm->vehicleObj->GetComponent<CarController>();
    Vector3 d = override_->transform().position() - gm->vehicleObj->transform().position();
    d.y = 0.0f;
    return glm::length(d) <= radius && (!car || std::fabs(car->speed()) < 1.0f);
}

void Autopilot::Hold(TouchRole role, bool down) {
    TouchButton* button = Control(controls_[static_cast<size_t>(role)], role);
    if (!button || button->pressed() == down) return;
    down ? button->Press() : button->Release();
}

void Autopilot::ReleaseAll() {
    for (TouchRole role : {TouchRole::Race, TouchRole::Brake, TouchRole::Left, TouchRole::Right, TouchRole::Handbrake})
        Hold(role, false);
    if (held_) {
        UIEvents::PointerUp(CentreOf(*held_));
        held_ = {};
    }
}

void Autopilot::Coast(float speed) {
    // Roll to a stop and stand on the handbrake; the brake alone at a standstill would engage reverse.
    Hold(TouchRole::Race, false);
    Hold(TouchRole::Left, false);
    Hold(TouchRole::Right, false);
    Hold(TouchRole::Brake, speed > 0.3f);
    Hold(TouchRole::Handbrake, std::fabs(speed) <= 0.3f);
}

void Autopilot::Step() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->levelInfo) {
        ReleaseAll();
        return;
    }
    LevelView level(*gm);
    if (planFor_.Get() != gm) {
        planFor_ = gm;
        routeNext_ = 0;
        plan_ = PlanForLevel(level);
        goalObject_ = {};
        Say(plan_ ? "mission: " + std::string(plan_->kind()) : "mission: none the autopilot knows; it only drives");
    }
    if (gm->isGameOver) {
        ReleaseAll();
        return;
    }
    GameObject* vehicle = gm->vehicleObj.Get();
    CarController* car = vehicle ? vehicle->GetComponent<CarController>() : nullptr;
    const float speed = car ? car->speed() / 3.6f : 0.0f;

    if (held_) {
        if (held_->activeInHierarchy()) {
            Coast(speed);
            return;
        }
        UIEvents::PointerUp(CentreOf(*held_));
        Say("let go of " + held_->name);
        held_ = {};
    }
    if (PressShownHud(*gm, level)) {
        Coast(speed);
        return;
    }
    const Rigidbody* body = vehicle ? vehicle->GetComponent<Rigidbody>() : nullptr;
    if (!Shown(gm->gameplayPanel.Get()) || !car || !car->isDriving() || (body && body->isKinematic)) {
        Coast(speed);
        return;
    }
    std::optional<DriveGoal> goal;
    if (override_) {
        goal = DriveGoal{override_};
        goal->stopThere = true;
    } else if (plan_) {
        goal = plan_->Goal(level);
    }
    if (!goal || !goal->target) {
        Coast(speed);
        return;
    }
    Drive(*gm, *goal);
}

bool Autopilot::PressShownHud(GameManager& gm, const LevelView& level) {
    std::vector<WorkButton> buttons;
    if (!override_) {
        // The intro's panels, as a first-time player answers them: continue, steer with buttons, start.
        for (GameObject* o : {Child(gm.welcomePanel, "CloseButton"), Child(gm.chooseControlPanel, "ButtonsChoice"),
                              gm.startEngineButton.Get(), Child(gm.objectivePanel, "StartGameButton")})
            if (o) buttons.push_back({Ref<GameObject>(o)});
        if (plan_)
            for (const WorkButton& b : plan_->Buttons(level)) buttons.push_back(b);
    }
    if (lastPressed_ && !lastPressed_->activeInHierarchy()) lastPressed_ = {};
    const WorkButton* next = nullptr;
    for (const WorkButton& b : buttons)
        if (Shown(b.button.Get()) && b.button != lastPressed_) {
            next = &b;
            break;
        }
    if (!next) {
        shownSince_ = -1.0;
        return false;
    }
    const double now = Time::time();
    if (shownSince_ < 0.0) shownSince_ = now;
    if (now - shownSince_ < kReactionSeconds) return true;
    shownSince_ = -1.0;

    GameObject& button = *next->button;
    const Vector2 at = CentreOf(button);
    UIEvents::PointerMove(at);
    if (!UIEvents::PointerDown(at)) {
        Say("press on " + button.name + " reached no control; trying again");
        return true;
    }
    if (next->hold) {
        held_ = next->button;
        Say("hold " + button.name);
    } else {
        UIEvents::PointerUp(at);
        lastPressed_ = next->button;
        Say("press " + button.name);
    }
    return true;
}

namespace {

// A navigation-mesh path from a to b, or the straight line when the mesh has none.
bool MeshPath(const Vector3& a, const Vector3& b, std::vector<Vector3>& corners) {
    NavPath path;
    const bool found = Navigation::CalculatePath(a, b, kRoadAreas, path) && !path.corners.empty();
    if (!found) {
        corners.push_back(a);
        corners.push_back(b);
        return false;
    }
    for (const glm::vec3& c : path.corners) corners.push_back(c);
    // A partial path ends where the mesh does; the place itself is the last corner.
    if (glm::length(Vector3(corners.back().x - b.x, 0, corners.back().z - b.z)) > 0.5f) corners.push_back(b);
    return true;
}

// The mesh's corners hug the inside of each bend; a driver takes the bend
// from the middle of the road, so each corner moves out toward it while the
// moved point still lies on the mesh.
void TakeBendsWide(std::vector<Vector3>& corners) {
    constexpr float kOut = 4.5f;
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        Vector3 in = corners[i] - corners[i - 1], out = corners[i + 1] - corners[i];
        in.y = out.y = 0.0f;
        if (glm::length(in) < 1.0f || glm::length(out) < 1.0f) continue;
        Vector3 inside = glm::normalize(out) - glm::normalize(in);
        if (glm::length(inside) < 0.3f) continue;
        const Vector3 moved = corners[i] - glm::normalize(inside) * kOut;
        const auto hit = Navigation::SamplePosition(moved, 0.5f, kRoadAreas);
        if (hit) corners[i] = moved;
    }
}

}  // namespace

std::vector<Vector3> Autopilot::RouteTo(const Vector3& from, const Vector3& to, bool onward) {
    // The level's map points are the route a driver follows, corner by corner,
    // to each mission place in order; the ones before the place aimed at lead
    // there, and when the place is only passed through, the one after it is
    // where the road goes next (a driver slows for the turn there).
    std::vector<Vector3> via;
    MapPointsController* route = MapPointsController::Instance();
    if (!route) return via;
    std::vector<Vector3> points;
    for (const Ref<GameObject>& p : route->mapPointslist)
        if (p) points.push_back(p->transform().position());
    auto flat = [](const Vector3& a, const Vector3& b) { return glm::length(Vector3(a.x - b.x, 0, a.z - b.z)); };
    // Reached when driven past closely; the route line's own index runs ahead in Open World.
    size_t first = routeNext_;
    while (first < points.size() && flat(points[first], from) < 12.0f) ++first;
    routeNext_ = first;
    for (size_t j = first; j < points.size(); ++j) {
        if (flat(points[j], to) >= 15.0f) continue;
        via.assign(points.begin() + static_cast<long>(first), points.begin() + static_cast<long>(j));
        via.push_back(to);
        if (onward && j + 1 < points.size()) via.push_back(points[j + 1]);
        return via;
    }
    via.push_back(to);
    return via;
}

void Autopilot::Plan(const Vector3& from, const DriveGoal& goal) {
    const Vector3 to = goal.target->transform().position();
    if (goal.backInto && vehicleFor_) {
        // Close behind the vehicle: straight back onto it, as a driver hitching a trailer.
        const Transform& pose = vehicleFor_->transform();
        const Vector3 local = glm::inverse(pose.rotation()) * (to - pose.position());
        if (local.z < -2.0f && glm::length(Vector3(local.x, 0, local.z)) < 30.0f &&
            std::fabs(local.x) < 0.5f * -local.z) {
            const bool changed = goalObject_ != goal.target;
            follower_.SetPath({from, to}, true, false, true);
            goalObject_ = goal.target;
            goalAt_ = to;
            if (changed) Say("target " + goal.target->name + " at " + Where(to) + ": backing onto it");
            return;
        }
    }
    std::vector<Vector3> stops = RouteTo(from, to, !goal.stopThere && !goal.slow);
    stops.insert(stops.begin(), from);
    std::vector<Vector3> corners;
    bool found = true;
    if (stops.size() > 2) {
        // The route's points sit on the middle of the road at each corner: the
        // straight legs between them are the line a driver keeps to, clear of
        // what stands by the roadside.
        corners = stops;
    } else {
        found = MeshPath(stops[0], stops[1], corners);
        TakeBendsWide(corners);
    }
    follower_.SetPath(corners, goal.stopThere, goal.slow);
    const bool changed = goalObject_ != goal.target;
    goalObject_ = goal.target;
    goalAt_ = to;
    if (changed && trace_) {
        float length = 0.0f;
        for (size_t i = 0; i + 1 < corners.size(); ++i) length += glm::length(corners[i + 1] - corners[i]);
        char line[200];
        std::snprintf(line, sizeof line, "target %s at %s: path %.0f m, %zu corners%s", goal.target->name.c_str(),
                      Where(to).c_str(), length, corners.size(), found ? "" : " (no mesh path: straight at it)");
        Say(line);
        std::string all = "corners:";
        for (const Vector3& c : corners) {
            all += ' ';
            all += Where(c);
        }
        Say(all);
    }
}

void Autopilot::Drive(GameManager& gm, const DriveGoal& goal) {
    GameObject& vehicle = *gm.vehicleObj;
    CarController* car = vehicle.GetComponent<CarController>();
    PlayerCarInput* input = vehicle.GetComponent<PlayerCarInput>();
    const Vector3 from = vehicle.transform().position();
    const double now = Time::time();
    const bool moved = glm::length(goal.target->transform().position() - goalAt_) > 1.0f;
    if (goalObject_ != goal.target || vehicleFor_ != gm.vehicleObj || moved || now >= replanAt_) {
        vehicleFor_ = gm.vehicleObj;
        Plan(from, goal);
        replanAt_ = now + kReplanSeconds;
    }
    const float kmh = car->speed();
    const float reach = car->maxSteerAngle + (car->highSpeedSteerAngle - car->maxSteerAngle) *
                                                 std::clamp(std::fabs(kmh) / std::max(1.0f, car->topSpeed), 0.0f, 1.0f);
    const float steerNow = input ? input->steer() : car->steer;
    const DriveButtons b =
        follower_.Decide(vehicle.transform(), kmh / 3.6f, steerNow, reach, static_cast<float>(Time::deltaTime()));
    if (trace_ && now >= reportAt_) {
        reportAt_ = now + 5.0;
        char line[160];
        const Vector3 nose = vehicle.transform().forward();
        const float heading = std::fmod(glm::degrees(std::atan2(nose.x, nose.z)) + 360.0f, 360.0f);
        std::snprintf(line, sizeof line, "driving at %s heading %.0f, %.0f km/h, %.0f m to %s", Where(from).c_str(),
                      heading, kmh, follower_.RemainingLength(), goal.target->name.c_str());
        Say(line);
    }
    Hold(TouchRole::Race, b.race);
    Hold(TouchRole::Brake, b.brake);
    Hold(TouchRole::Handbrake, b.handbrake);
    switch (MobileControls::scheme()) {
        case MobileControls::Tilt: {
            // Tilting the device: full lock at the input's tilt range.
            const float range = input ? input->tiltRange : 0.5f;
            MobileControls::SetAcceleration(Vector3(b.steer * range, 0.0f, 0.0f));
            break;
        }
        case MobileControls::SteeringWheel:
            if (input && input->steeringWheel) input->steeringWheel->SetAngle(b.steer * input->steeringWheel->maxAngle);
            break;
        default:
            Hold(TouchRole::Left, b.left);
            Hold(TouchRole::Right, b.right);
            break;
    }
}

}  // namespace korveld
