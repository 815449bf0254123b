/*
 * Keeps a camera behind and above a target, easing its heading, distance and height separately.
 * Snap sets those three values outright, LateUpdate moves them a share of the way each frame, and
 * both end in Place, which puts the camera there. A connected trailer switches the wanted distance
 * and height.
 */
#include "engine/vehicle/FollowCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/vehicle/TrailerHitch.h"
#include "engine/vehicle/VehicleMath.h"

#include <cmath>

namespace korveld {

KORVELD_COMPONENT(FollowCamera);

namespace {

// The share of the way covered this frame, independent of the frame rate.
float Ease(float rate, float dt) { return rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f; }

}  // namespace

void FollowCamera::SetTarget(GameObject* newTarget) {
    target = newTarget;
    Snap();
}

bool FollowCamera::trailerConnected() const {
    GameObject* t = target.Get();
    if (!t) return false;
    const TrailerHitch* hitch = t->GetComponentInChildren<TrailerHitch>();
    return hitch && hitch->isConnected();
}

void FollowCamera::Snap() {
    // Without a target the camera stays where it is.
    if (!target) return;
    yaw_ = HeadingOf(target->transform());
    distance_ = trailerConnected() ? trailerDistance : distance;
    y_ = target->transform().position().y + (trailerConnected() ? trailerHeight : height);
    Place(1.0f, 1.0f);
}

void FollowCamera::Start() { Snap(); }

void FollowCamera::LateUpdate() {
    const float dt = Time::deltaTime();
    // A damping of 5 over 0.02 s covers 1 - exp(-0.1), about 0.095 of the way; 0 or below covers
    // all of it at once.
    Place(Ease(damping, dt), Ease(rotationDamping, dt));
}

void FollowCamera::Place(float ease, float turnEase) {
    GameObject* t = target.Get();
    if (!t) return;
    const Transform& tt = t->transform();
    const bool towing = trailerConnected();
    const float wantedDistance = towing ? trailerDistance : distance;
    const float wantedY = tt.position().y + (towing ? trailerHeight : height);
    const float turn = std::fmod(HeadingOf(tt) - yaw_ + 540.0f, 360.0f) - 180.0f;
    yaw_ += turn * turnEase;
    distance_ += (wantedDistance - distance_) * ease;
    y_ += (wantedY - y_) * ease;
    const float r = yaw_ * math::kDeg2Rad;
    // Uses the eased heading, not the target's own, so the camera swings round late in a turn. At
    // heading 0 it sits at -Z.
    Vector3 place = tt.position() - Vector3(std::sin(r), 0.0f, std::cos(r)) * distance_;
    place.y = y_;
    transform().SetPosition(place);
    // Aimed after the move, because the view direction depends on the new position. The offset
    // turns with the target.
    transform().LookAt(tt.position() + tt.rotation() * lookAtOffset);
}

}  // namespace korveld
