// The light body of a traffic vehicle: turns its driver's AIAccel, AISteer
// and AIBrake into motion and reports vehicleSpeed (km/h). A kinematic
// Rigidbody moved along a bicycle model in the fixed step, so it pushes the
// player's truck and pedestrians it meets and costs a handful of operations
// per step, which keeps thousands of vehicles affordable. It holds the height
// it was placed at (the roads are flat) and stops when it strikes something.
//
// The throttle sets the speed it holds: AIAccel x topSpeed ahead, down to
// -reverseSpeed backwards; it gathers speed at `acceleration`, lifts off at
// `coastDeceleration` and brakes at `brakeDeceleration` while AIBrake is set.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace korveld {

class AIVehicle;
class Rigidbody;

class TrafficCarBody : public Component {
public:
    float topSpeed = 60;           // km/h at full throttle
    float reverseSpeed = 12;       // km/h
    float acceleration = 2.5f;     // m/s^2
    float coastDeceleration = 5;   // m/s^2 with the throttle below the speed held
    float brakeDeceleration = 8;   // m/s^2 while AIBrake is set
    float maxSteerAngle = 35;      // degrees of the front wheels at AISteer 1
    float wheelBase = 2.7f;        // metres
    float impactSpeedKept = 0.2f;  // share of the speed kept after striking something

    // Signed speed along the vehicle's forward axis, m/s.
    float speed() const { return speed_; }

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    static void Describe(ComponentType<TrafficCarBody>& t);

private:
    Ref<AIVehicle> driver_;
    Ref<Rigidbody> body_;
    float speed_ = 0;
    float heading_ = 0;  // degrees about the world's up, 0 along +z
    float height_ = 0;   // metres, as placed
};

}  // namespace korveld
