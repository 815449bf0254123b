// VehicleWheel: one wheel of a vehicle, on a child object of the vehicle's
// Rigidbody. The object's place when the vehicle is built is the wheel's
// centre with the spring at rest; its visual (the object itself unless
// another is named) is then moved to show steering, spin and suspension.
// Not a collider: the wheel touches the ground through a ray.
#pragma once

#include "engine/base/WorldBounds.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace korveld {

class WheelRig;

class VehicleWheel : public Component {
public:
    // Geometry, read when the vehicle is built.
    float radius = 0.5f;              // m
    float suspensionDistance = 0.3f;  // m: spring length at rest, also its travel
    // Springs, read every step.
    float suspensionSpring = 150000.0f;  // N/m
    float suspensionDamper = 15000.0f;   // N s/m
    float friction = 1.6f;               // tyre grip: the most the tyre takes, as a share of its load
    float rollInfluence = 0.1f;          // 0..1: how much side forces roll the body (low keeps trucks upright)
    // What the controller does with it.
    bool steer = false;
    bool drive = false;
    bool brake = true;
    bool handbrake = false;
    Ref<GameObject> visual;  // shown turning; empty: this object

    // As of the last step.
    bool isGrounded() const { return grounded_; }
    float steerAngle() const { return steerAngle_; }              // degrees, positive to the right
    float spinAngle() const { return spinAngle_; }                // degrees rolled forward
    float suspensionLength() const { return suspensionLength_; }  // m, rest length when in the air
    float rpm() const { return rpm_; }

    static void Describe(ComponentType<VehicleWheel>& t) {
        t.Field("radius", &VehicleWheel::radius, FieldBounds{0, bounds::kMaxSize * 0.5, "m"})
            .Field("suspensionDistance", &VehicleWheel::suspensionDistance, FieldBounds{0, bounds::kMaxSize, "m"})
            .Field("suspensionSpring", &VehicleWheel::suspensionSpring)
            .Field("suspensionDamper", &VehicleWheel::suspensionDamper)
            .Field("friction", &VehicleWheel::friction)
            .Field("rollInfluence", &VehicleWheel::rollInfluence)
            .Field("steer", &VehicleWheel::steer)
            .Field("drive", &VehicleWheel::drive)
            .Field("brake", &VehicleWheel::brake)
            .Field("handbrake", &VehicleWheel::handbrake)
            .Field("visual", &VehicleWheel::visual);
    }

private:
    friend class WheelRig;
    bool grounded_ = false;
    float steerAngle_ = 0.0f, spinAngle_ = 0.0f, suspensionLength_ = 0.0f, rpm_ = 0.0f;
    // Rest poses in the chassis frame, taken once at the first build (the
    // visual moves afterwards, so it cannot be read again).
    bool restTaken_ = false;
    Vector3 restPosition_{0.0f};
    Vector3 visualRestPosition_{0.0f};
    Quaternion visualRestRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<GameObject> shownVisual_;
};

}  // namespace korveld
