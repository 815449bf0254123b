#include "engine/vehicle/SteeringWheel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(SteeringWheel);

void SteeringWheel::SetAngle(float degrees) { angle_ = std::clamp(degrees, -maxAngle, maxAngle); }

void SteeringWheel::PointerDown(Vector2 screen) {
    held_ = true;
    tracking_ = false;
    Drag(screen);
}

void SteeringWheel::Drag(Vector2 screen) {
    if (!held_) return;
    const Vector2 d = screen - center;
    if (glm::length(d) < deadRadius) {
        tracking_ = false;
        return;
    }
    const float pointer = std::atan2(d.y, d.x) * math::kRad2Deg;
    if (tracking_) {
        // The short way round: a drag across the left edge is not a full turn.
        const float turned = std::fmod(pointer - lastPointer_ + 540.0f, 360.0f) - 180.0f;
        SetAngle(angle_ - turned);  // counter-clockwise on screen is a left turn
    }
    lastPointer_ = pointer;
    tracking_ = true;
}

void SteeringWheel::PointerUp() {
    held_ = false;
    tracking_ = false;
}

void SteeringWheel::OnDisable() {
    PointerUp();
    angle_ = 0.0f;
}

void SteeringWheel::Update() {
    if (!held_) angle_ = math::MoveTowards(angle_, 0.0f, std::max(0.0f, returnSpeed) * Time::unscaledDeltaTime());
    // The wheel's picture turns with it (clockwise on screen is about -z).
    transform().localRotation = math::AngleAxis(-angle_, Vector3(0, 0, 1));
}

}  // namespace korveld
