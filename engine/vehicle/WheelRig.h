// WheelRig: the Bullet raycast vehicle under CarController and Trailer
// (internal to engine/vehicle, promises nothing to other callers). One
// btRaycastVehicle on a Rigidbody's native body, with a wheel for each
// VehicleWheel below the body. Wheel rays see solid colliders only, on the
// layers the body collides with, never the body itself nor bodies joined to
// it with collisions off (a hitched trailer).
//
// Lifetime: built on demand once the body exists, torn down when the body is
// removed (its bodyRemoved event) or the owner goes; while the body is
// kinematic the vehicle leaves the world, and rejoins at rest on release.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

class btDynamicsWorld;
class btRaycastVehicle;

namespace korveld {

class Component;
class Rigidbody;
class VehicleWheel;

class WheelRig {
public:
    explicit WheelRig(Component& owner);
    ~WheelRig();
    WheelRig(const WheelRig&) = delete;
    WheelRig& operator=(const WheelRig&) = delete;

    // Builds the vehicle on `body` if it is not built; false while the body
    // has no native body or no wheels below it.
    bool Ensure(Rigidbody& body);
    // Tears down the vehicle and forgets the body.
    void Detach();
    // Drops the vehicle; the next Ensure builds it again (wheels added or removed).
    void Rebuild();
    bool built() const { return vehicle_ != nullptr; }

    // A kinematic body holds the vehicle out of the world; releasing it
    // rejoins with the suspension at rest.
    void SetHeld(bool held);
    bool held() const { return held_; }
    // Springs and grip from the wheels' fields, for a chassis of this mass.
    void ApplyTuning(float chassisMass);
    // Suspension at rest, wheels not turning.
    void ResetWheels();

    int wheelCount() const { return int(wheels_.size()); }
    VehicleWheel* wheel(int i) const { return wheels_[size_t(i)].Get(); }
    void SetSteering(int i, float degrees);
    void SetEngineForce(int i, float newtons);
    // Bullet's brake is the most impulse a wheel may take in one step.
    void SetBrakeForce(int i, float newtons, float dt);
    int WheelsOnGround() const;
    // Average normal under the wheels on the ground (up when none is).
    Vector3 GroundNormal() const;

    // Copies the wheels' state into their components and moves the visuals.
    void UpdateWheels(bool moveVisuals);

    uint32_t groundMask = 0xFFFFFFFFu;  // layers the wheels stand on

private:
    void Destroy();
    void TakeRestPoses(Rigidbody& body);

    Component& owner_;
    Ref<Rigidbody> body_;
    uint64_t removedListener_ = 0;
    std::vector<Ref<VehicleWheel>> wheels_;
    struct Raycaster;
    std::unique_ptr<Raycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    btDynamicsWorld* world_ = nullptr;
    bool inWorld_ = false;
    bool held_ = false;
    bool reported_ = false;  // "no wheels" said once
};

// Holds a vehicle still where it stands (on a slope too) with at most
// `capacity` newtons along the ground, when it is nearly at rest. Bullet
// applies wheel friction after moving the body, so braked wheels alone let
// a parked vehicle creep downhill; this force acts within the step instead.
void HoldStill(Rigidbody& body, const WheelRig& rig, float capacity, float dt);

}  // namespace korveld
