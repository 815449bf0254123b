/*
 * Walks an object along the children of waypoints, one target at a time. Start validates the path
 * and aims at the first child; Update then moves and turns each frame, and picks the next target
 * through AimAt once the current one is near.
 */
#include "game/roadside/MoveBeggar.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(MoveBeggar);

void MoveBeggar::Describe(ComponentType<MoveBeggar>& t) {
    t.Field("waypoints", &MoveBeggar::waypoints)
        .Field("currentWaypoint", &MoveBeggar::currentWaypoint)
        .Field("counter", &MoveBeggar::counter)
        .Field("rotSpeed", &MoveBeggar::rotSpeed)
        .Field("speed", &MoveBeggar::speed);
}

namespace {

// Turns `from` toward `to` by at most maxDegrees.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    // A quaternion and its negative describe the same rotation, hence the absolute value. The cap
    // at 1 keeps rounding errors from making acos return NaN.
    const float cosHalf = std::min(1.0f, std::fabs(glm::dot(from, to)));
    const float angle = glm::degrees(2.0f * std::acos(cosHalf));
    if (angle <= maxDegrees || angle == 0.0f) return to;
    // The fraction of the turn allowed now: with 90 degrees to go and a limit of 6, slerp gets
    // 6/90, about 0.067.
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace

int MoveBeggar::WaypointCount() const {
    return waypoints ? static_cast<int>(waypoints->transform().children().size()) : 0;
}

// Needs a valid index and a set waypoints object; it checks neither.
void MoveBeggar::AimAt(int index) {
    currentWaypoint = &waypoints->transform().children()[static_cast<size_t>(index)]->gameObject();
    Vector3 toward = currentWaypoint->transform().position() - transform().position();
    toward.y = 0;  // a person stays upright
    // A point directly above, below or at the walker gives no direction to normalise, so the
    // previous facing is kept.
    if (glm::length(toward) > 1e-4f) lookRotation = math::LookRotation(glm::normalize(toward));
}

void MoveBeggar::Start() {
    animator_ = gameObject().GetComponent<Animator>();
    counter = 0;
    if (WaypointCount() == 0) {
        Log::Error("MoveBeggar of \"" + gameObject().name + "\": waypoints " +
                   (waypoints ? "\"" + waypoints->name + "\" has no children" : std::string("is not set")) +
                   ": the person stays where it is");
        // Without a path Update has nothing to aim at, so the component goes off before
        // currentWaypoint is set.
        SetEnabled(false);
        return;
    }
    AimAt(0);
    if (animator_) animator_->SetBool("walk", true);
}

void MoveBeggar::Update() {
    if (!currentWaypoint) return;
    const float dt = Time::deltaTime();
    const Vector3 target = currentWaypoint->transform().position();
    transform().SetPositionAndRotation(math::MoveTowards(transform().position(), target, speed * dt),
                                       RotateTowards(transform().rotation(), lookRotation, rotSpeed * dt));
    // Measured after the move and in all three axes, so a height difference counts here although
    // AimAt ignores it for the facing.
    if (math::Distance(transform().position(), target) >= kReachedDistance) return;
    ++counter;
    if (counter >= WaypointCount()) {
        // Keeps the AimAt below within range: with three waypoints the counter reaches 3, which is
        // no valid index, and goes back to 0. The first point becomes the target again while the
        // component is off.
        counter = 0;
        if (animator_) animator_->SetBool("walk", false);
        SetEnabled(false);
    }
    AimAt(counter);
}

}  // namespace korveld
