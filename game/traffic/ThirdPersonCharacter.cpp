/*
 * Move stores the horizontal velocity and passes its length to the animator, and Update turns the
 * body toward it at a limited rate. The stored velocity holds until the next Move, so standing
 * still takes a call with zero.
 */
#include "game/traffic/ThirdPersonCharacter.h"

#include "engine/core/Time.h"

#include <cmath>

namespace korveld {

KORVELD_COMPONENT(ThirdPersonCharacter);

void ThirdPersonCharacter::Awake() {
    if (!animator) animator = gameObject().GetComponent<Animator>();
}

void ThirdPersonCharacter::Move(const Vector3& move, bool /*crouch*/, bool /*jump*/) {
    move_ = Vector3(move.x, 0, move.z);
    if (Animator* a = animator.Get(); a && a->isActiveAndEnabled()) a->SetFloat("Forward", glm::length(move_));
}

void ThirdPersonCharacter::Update() {
    const float speed = glm::length(move_);
    // A near-zero vector has no usable direction, so the heading stays as it is.
    if (speed < minMoveSpeed) return;
    const Vector3 forward = transform().forward();
    const float have = std::atan2(forward.x, forward.z) * math::kRad2Deg;
    const float want = std::atan2(move_.x, move_.z) * math::kRad2Deg;
    // Takes the shorter way round: from 170 to -170 degrees the raw difference is -340, which
    // becomes 20.
    float delta = std::remainder(want - have, 360.0f);
    const float step = turnSpeed * Time::deltaTime();
    delta = std::clamp(delta, -step, step);
    transform().SetRotation(math::Euler(0, have + delta, 0));
}

void ThirdPersonCharacter::Describe(ComponentType<ThirdPersonCharacter>& t) {
    t.Field("turnSpeed", &ThirdPersonCharacter::turnSpeed)
        .Field("minMoveSpeed", &ThirdPersonCharacter::minMoveSpeed)
        .Field("animator", &ThirdPersonCharacter::animator)
        .Field("footstepSounds", &ThirdPersonCharacter::footstepSounds);
}

}  // namespace korveld
