/*
 * Moves the camera along one flight per enable. OnEnable picks the entry at counter and derives
 * both speeds from one duration, Update steps toward the end point and disables the component
 * there, and OnDisable moves counter on. A disable from elsewhere uses up an entry too, even
 * halfway through a flight.
 */
#include "game/camera/CameraFly.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace korveld {

KORVELD_COMPONENT(CameraFly);

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same turn, hence the absolute value; rounding can push
    // the dot product just over 1, where acos gives NaN.
    float d = std::min(1.0f, std::fabs(glm::dot(a, b)));
    return 2.0f * std::acos(d) * math::kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = AngleBetween(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    // A limit of 30 degrees on a gap of 90 gives a slerp fraction of 1/3.
    return glm::slerp(from, to, maxDegrees / angle);
}

void CameraFly::OnEnable() {
    if (counter >= static_cast<int>(flights.size())) {
        SetEnabled(false);  // no flight left: skipped, and counted
        return;
    }
    const CameraAnimPositions& flight = flights[static_cast<size_t>(counter)];
    startPos = flight.startPos;
    endPos = flight.endPos;
    if (!startPos || !endPos) {
        SetEnabled(false);
        return;
    }
    Transform& from = startPos->transform();
    Transform& to = endPos->transform();
    transform().SetPositionAndRotation(from.position(), from.rotation());
    moveSpeed = math::Distance(from.position(), to.position()) / kFlightSeconds;
    bool sameTurn = std::fabs(glm::dot(from.rotation(), to.rotation())) > 0.999999f;
    rotateSpeed = sameTurn ? 0 : AngleBetween(from.rotation(), to.rotation()) / kFlightSeconds;
}

void CameraFly::Update() {
    if (!endPos) return;
    Transform& to = endPos->transform();
    const float dt = Time::deltaTime();
    transform().SetPosition(math::MoveTowards(transform().position(), to.position(), moveSpeed * dt));
    transform().SetRotation(RotateTowards(transform().rotation(), to.rotation(), rotateSpeed * dt));
    Vector3 d = transform().position() - to.position();
    if (glm::dot(d, d) < 1e-10f) {
        // Checked before disabling, since OnDisable is what takes counter from 0 to 1.
        if (counter == 0) onFirstFlightEnd.Invoke();
        SetEnabled(false);
    }
}

void CameraFly::OnDisable() { ++counter; }

}  // namespace korveld
