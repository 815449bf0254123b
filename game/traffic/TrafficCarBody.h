// The light body of a traffic vehicle: turns its driver's AIAccel, AISteer
// and AIBrake into motion along a bicycle model in the fixed step and reports
// vehicleSpeed (km/h); a handful of operations a step, so thousands of
// vehicles stay affordable. On a dynamic Rigidbody (the templates: no
// gravity, height and tilt frozen) it sets the body's velocity and turn rate,
// so the player's truck shoves it and traffic never passes through traffic;
// on a kinematic one it moves the body itself, pushing what it meets but
// never pushed, and holds the height it was placed at (the roads are flat).
//
// A dynamic body is costly in the physics step, and only the player's truck
// ever shoves traffic: beyond dynamicRadius of the player (AIContoller.player)
// a dynamic car's body turns kinematic and back again within it, keeping its
// speed across the change. The default lies past the despawn radius, so every
// car the game keeps in play stays dynamic; a city of thousands (the
// benchmark) moves its far traffic kinematically.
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
    float impactSpeedKept = 0.2f;  // kinematic: share of the speed kept after striking something
    float sidewaysGrip = 8;        // 1/s: how fast sideways slip dies away (dynamic)
    float dynamicRadius = 260;     // metres from the player a dynamic car stays dynamic; 0: always

    static constexpr float kStrikeSpeed = 1;  // m/s: slower meetings are touches in a queue

    // Signed speed along the vehicle's forward axis, m/s.
    float speed() const { return speed_; }
    static constexpr double kShoveMemory = 3;  // s after the player's truck touched it
    // Times it struck another traffic vehicle faster than kStrikeSpeed, on its
    // own and within kShoveMemory of the player's truck touching either of them
    // (or a car it had shoved: a pile-up the truck set off is the truck's).
    int trafficStrikes() const { return trafficStrikes_; }
    int shovedStrikes() const { return shovedStrikes_; }
    // Game time the player's truck last touched it (far in the past if never).
    double lastShoved() const { return lastShoved_; }

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    // Dynamic near the player, kinematic far from it (see dynamicRadius).
    void ChooseBody(Rigidbody& body);
    void OnCollisionEnter(const Collision& collision) override;

    static void Describe(ComponentType<TrafficCarBody>& t);

private:
    Ref<AIVehicle> driver_;
    Ref<Rigidbody> body_;
    float speed_ = 0;
    float heading_ = 0;  // degrees about the world's up, 0 along +z
    float height_ = 0;   // metres, as placed
    bool madeDynamic_ = false;  // the template's body is dynamic
    bool wasDynamic_ = false;   // it was dynamic in the last step
    int trafficStrikes_ = 0, shovedStrikes_ = 0;
    double lastShoved_ = -1e9;  // game time the player's truck last touched it
};

}  // namespace korveld
