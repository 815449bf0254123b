// CarController: drives a Rigidbody on VehicleWheel children through Bullet's
// raycast vehicle (WheelRig). Takes throttle, brake, steer and handbrake
// inputs (from PlayerCarInput or any script) and turns them into wheel
// torque, brakes and steering with the feel of a heavy truck: it gathers
// speed slowly, holding the brake at a standstill engages reverse, and the
// handbrake (or a stopped engine) holds it still, on a slope too.
//
// The controller owns its body's mass. While the body is kinematic (a
// scripted sequence re-parenting and moving the truck) the vehicle is held
// out of the simulation; releasing it resumes driving from rest.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/vehicle/WheelRig.h"

namespace korveld {

class Rigidbody;

class CarController : public Component {
public:
    // Editor values; defaults suit a 10 t truck.
    float mass = 10000.0f;             // kg, given to the Rigidbody
    float maxMotorTorque = 1800.0f;    // N m at each driven wheel
    float maxBrakeForce = 9000.0f;     // N at each braked wheel's contact
    float handbrakeForce = 25000.0f;   // N at each handbrake wheel
    float engineBraking = 600.0f;      // N at each driven wheel while coasting
    float maxSteerAngle = 35.0f;       // degrees at a standstill
    float highSpeedSteerAngle = 8.0f;  // degrees at top speed
    float steerSpeed = 70.0f;          // degrees per second the front wheels turn
    float topSpeed = 90.0f;            // km/h
    float maxReverseSpeed = 15.0f;     // km/h
    float reverseDelay = 0.25f;        // s at a standstill with the brake held before reverse engages
    int groundLayers = -1;             // mask of the layers the wheels stand on; -1 all
    bool canControl = true;            // false: inputs are ignored and the brakes hold
    bool engineRunning = true;         // false: no drive, the brakes hold

    // Inputs, read every step: throttle -1..1 (below 0 acts as the brake
    // pedal), brake 0..1, steer -1..1 (right positive).
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    bool handbrake = false;
    void SetInput(float throttleInput, float brakeInput, float steerInput, bool handbrakeInput);

    // Signed speed along the truck's forward axis, km/h.
    float speed() const;
    bool isReversing() const { return reversing_; }
    bool isGrounded() const;
    int wheelsOnGround() const { return rig_.WheelsOnGround(); }
    float currentSteerAngle() const { return steerAngle_; }  // degrees, right positive
    // How hard the brakes are on, 0..1 (1 with the handbrake); a hitched trailer brakes as much.
    float brakeLevel() const { return brakeLevel_; }
    // The vehicle is built and driving (false while held kinematic or before the first step).
    bool isDriving() const { return rig_.built() && !rig_.held(); }

    // Zero speed, stood upright on its heading (lifted a little), wheels reset.
    void ResetVehicle();
    void StartEngine() { engineRunning = true; }
    void StopEngine() { engineRunning = false; }
    // Reads the wheels again after VehicleWheel children were added or removed.
    void RebuildWheels() { rig_.Rebuild(); }

    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(ComponentType<CarController>& t);

    CarController() : rig_(*this) {}

private:
    Rigidbody* Body();

    WheelRig rig_;
    float steerAngle_ = 0.0f;
    float stillTime_ = 0.0f;
    float brakeLevel_ = 0.0f;
    bool reversing_ = false;
    bool reportedNoBody_ = false;
    bool reportedMass_ = false;
};

}  // namespace korveld
