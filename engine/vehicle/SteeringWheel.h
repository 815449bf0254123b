// SteeringWheel: the on-screen wheel of the steering-wheel scheme. A finger
// turns it by dragging around its centre; let go, it returns to the centre.
// Screen positions are in pixels with y up; the angle grows clockwise (to
// the right), as the steer input does.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace korveld {

class SteeringWheel : public Component {
public:
    float maxAngle = 270.0f;     // degrees each way at full lock
    float returnSpeed = 540.0f;  // degrees per second back to the centre once let go
    Vector2 center{0.0f, 0.0f};  // the wheel's centre on the screen, pixels
    float deadRadius = 8.0f;     // pixels about the centre where a drag turns nothing

    float angle() const { return angle_; }
    void SetAngle(float degrees);
    float steer() const { return maxAngle > 0.0f ? angle_ / maxAngle : 0.0f; }  // -1..1
    bool held() const { return held_; }

    void PointerDown(Vector2 screen);
    void Drag(Vector2 screen);
    void PointerUp();

    void Update() override;
    void OnDisable() override;

    static void Describe(ComponentType<SteeringWheel>& t) {
        t.Field("maxAngle", &SteeringWheel::maxAngle)
            .Field("returnSpeed", &SteeringWheel::returnSpeed)
            .Field("center", &SteeringWheel::center)
            .Field("deadRadius", &SteeringWheel::deadRadius)
            .Operation("PointerDown", &SteeringWheel::PointerDown)
            .Operation("Drag", &SteeringWheel::Drag)
            .Operation("PointerUp", &SteeringWheel::PointerUp);
    }

private:
    float angle_ = 0.0f;
    float lastPointer_ = 0.0f;  // degrees, counter-clockwise from +x
    bool held_ = false;
    bool tracking_ = false;  // the pointer is outside the dead radius
};

}  // namespace korveld
