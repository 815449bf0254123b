/*
 * Runs the wheels' dust only while an active car is on the ground and fast enough, and makes it
 * denser with speed by scaling the particles' starting alpha.
 */
#include "game/vehicle/WheelDust.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(WheelDust);

void WheelDust::Start() {
    // Kept because Update overwrites this alpha; scaling the live value would compound every
    // frame.
    if (auto* dust = gameObject().GetComponent<ParticleSystem>()) alpha_ = dust->startColor.a;
}

void WheelDust::Update() {
    auto* dust = gameObject().GetComponent<ParticleSystem>();
    const CarController* car = gameObject().GetComponentInParent<CarController>();
    if (!dust) return;
    const float speed = car && car->isActiveAndEnabled() && car->isGrounded() ? std::fabs(car->speed()) : 0.0f;
    // A little below minSpeed before it stops, so a truck crawling at the edge does not flicker.
    if (speed >= minSpeed && !dust->isPlaying())
        dust->Play(false);
    else if (speed < minSpeed * 0.8f && dust->isPlaying())
        dust->Stop(false);
    const float share = std::clamp((speed - minSpeed) / std::max(fullSpeed - minSpeed, 1.0f), 0.0f, 1.0f);
    // Halfway between minSpeed and fullSpeed, share is 0.5 and the alpha 0.625 of the original.
    dust->startColor.a = alpha_ * (0.25f + 0.75f * share);
}

}  // namespace korveld
