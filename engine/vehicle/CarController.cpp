/*
 * Turns the driver's inputs into engine force, brake force and steering for each wheel, once per
 * fixed step. FixedUpdate first brings the Rigidbody and the WheelRig in line, then decides
 * between driving and braking from the pedals and the signed forward speed, and last hands each
 * wheel its share. The time spent standing with the brake held and the current steering angle
 * carry over between steps. SetInput only stores values, so they stay in force until changed.
 */
#include "engine/vehicle/CarController.h"

#include "engine/base/Log.h"
#include "engine/base/WorldBounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleWheel.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace korveld {

KORVELD_COMPONENT(CarController);
KORVELD_COMPONENT(VehicleWheel);

namespace {

// Also the dead band around zero speed within which FixedUpdate treats the truck as neither
// rolling forwards nor backwards.
constexpr float kStill = 0.5f;      // m/s: slower than this counts as standing
constexpr float kResetLift = 0.3f;  // m raised by ResetVehicle, so no wheel starts in the ground
constexpr float kKmh = 3.6f;

// 1 well below the limit, fading to 0 over the last tenth of it.
float BelowLimit(float kmh, float limit) {
    // Written as a negation so that NaN is caught too; a limit of 0 or below gives no drive at
    // all. With a limit of 90, 81 km/h gives 1, 85.5 gives 0.5 and 90 gives 0.
    if (!(limit > 0.0f)) return 0.0f;
    return std::clamp((limit - kmh) / (0.1f * limit), 0.0f, 1.0f);
}

}  // namespace

void CarController::Describe(ComponentType<CarController>& t) {
    t.Field("mass", &CarController::mass, FieldBounds{bounds::kMinMass, bounds::kMaxMass, "kg"})
        .Field("maxMotorTorque", &CarController::maxMotorTorque)
        .Field("maxBrakeForce", &CarController::maxBrakeForce)
        .Field("handbrakeForce", &CarController::handbrakeForce)
        .Field("engineBraking", &CarController::engineBraking)
        .Field("maxSteerAngle", &CarController::maxSteerAngle)
        .Field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle)
        .Field("steerSpeed", &CarController::steerSpeed)
        .Field("topSpeed", &CarController::topSpeed)
        .Field("maxReverseSpeed", &CarController::maxReverseSpeed)
        .Field("reverseDelay", &CarController::reverseDelay)
        .Field("groundLayers", &CarController::groundLayers)
        .Field("canControl", &CarController::canControl)
        .Field("engineRunning", &CarController::engineRunning)
        .Operation("ResetVehicle", &CarController::ResetVehicle)
        .Operation("StartEngine", &CarController::StartEngine)
        .Operation("StopEngine", &CarController::StopEngine)
        .Operation("RebuildWheels", &CarController::RebuildWheels);
}

void CarController::SetInput(float throttleInput, float brakeInput, float steerInput, bool handbrakeInput) {
    throttle = throttleInput;
    brake = brakeInput;
    steer = steerInput;
    handbrake = handbrakeInput;
}

Rigidbody* CarController::Body() {
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    if (!rb && !reportedNoBody_) {
        Log::Error("Vehicle: CarController on \"" + gameObject().name + "\" needs a Rigidbody on the same object");
        // Logged once per absence: finding a body again rearms the message.
        reportedNoBody_ = true;
    }
    if (rb) reportedNoBody_ = false;
    return rb;
}

float CarController::speed() const {
    const Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    if (!rb) return 0.0f;
    return glm::dot(rb->velocity(), transform().forward()) * kKmh;
}

bool CarController::isGrounded() const { return rig_.WheelsOnGround() > 0; }

void CarController::OnDisable() { rig_.Detach(); }

void CarController::FixedUpdate() {
    Rigidbody* rb = Body();
    if (!rb) return;
    // A mass that is not positive is never written to the body, which keeps its own; the tuning
    // below therefore reads rb->mass.
    if (!(mass > 0.0f)) {
        if (!reportedMass_)
            Log::Error("Vehicle: CarController on \"" + gameObject().name + "\": mass must be above 0, got " +
                       std::to_string(mass) + "; the Rigidbody keeps " + std::to_string(rb->mass) + " kg");
        reportedMass_ = true;
    } else if (rb->mass != mass) {
        rb->mass = mass;
    }
    rig_.groundMask = uint32_t(groundLayers);
    // The ground mask is set before this, and nothing below may touch the wheels unless the rig is
    // ready.
    if (!rig_.Ensure(*rb)) return;
    rig_.SetHeld(rb->isKinematic);
    const float dt = Time::fixedDeltaTime();
    // Clears the pedal state so that a brake held before the sequence does not count towards
    // reverse after it.
    if (rb->isKinematic) {
        stillTime_ = 0.0f;
        brakeLevel_ = 0.0f;
        reversing_ = false;
        return;
    }
    // A parked truck must not doze off and miss the first touch of the pedal.
    if (btRigidBody* native = rb->NativeBody(); native && native->getActivationState() != DISABLE_DEACTIVATION)
        native->forceActivationState(DISABLE_DEACTIVATION);
    rig_.ApplyTuning(rb->mass);

    // Losing control or stopping the engine zeroes the inputs and applies the handbrake, whatever
    // the handbrake input says.
    const bool control = canControl && engineRunning;
    const float gas = control ? std::clamp(throttle, -1.0f, 1.0f) : 0.0f;
    const float pedal = control ? std::clamp(brake, 0.0f, 1.0f) : 0.0f;
    const bool hand = handbrake || !control;
    // Throttle -0.4 with brake 0.2 gives back 0.4: the stronger of the two, not their sum.
    // Throttle 1 with brake 0.3 gives back 0.3 and ahead 0.
    const float back = std::max(pedal, -gas);                         // the brake pedal, or throttle below 0
    const float ahead = back > 0.0f ? 0.0f : std::max(gas, 0.0f);     // the brake wins over the gas
    const float v = glm::dot(rb->velocity(), transform().forward());  // m/s

    float motor = 0.0f;    // share of maxMotorTorque, below 0 in reverse
    float braking = 0.0f;  // share of maxBrakeForce
    if (ahead > 0.0f) {
        stillTime_ = 0.0f;
        if (v < -kStill)
            braking = ahead;  // rolling backwards: the gas stops it first
        else
            motor = ahead;
    } else if (back > 0.0f) {
        if (v > kStill) {
            stillTime_ = 0.0f;
            braking = back;
        } else {
            // Between -0.5 and 0.5 m/s the brake holds until reverseDelay has passed, then the
            // same pedal drives backwards. A truck already rolling back faster than that skips the
            // wait.
            stillTime_ += dt;
            if (v < -kStill || stillTime_ >= reverseDelay)
                motor = -back;
            else
                braking = back;
        }
    } else {
        stillTime_ = 0.0f;
    }
    // The fade acts on the motor share alone, so a truck running downhill past its top speed loses
    // drive but is not braked.
    if (motor > 0.0f) motor *= BelowLimit(v * kKmh, topSpeed);
    if (motor < 0.0f) motor *= BelowLimit(-v * kKmh, maxReverseSpeed);
    if (hand) motor = 0.0f;
    reversing_ = motor < 0.0f || v < -kStill;
    brakeLevel_ = hand ? 1.0f : braking;

    const float kmh = std::fabs(v) * kKmh;
    const float t = topSpeed > 0.0f ? std::clamp(kmh / topSpeed, 0.0f, 1.0f) : 0.0f;
    // At 45 of 90 km/h with the default angles the reach is 35 + (8 - 35) * 0.5 = 21.5 degrees.
    // Without a positive topSpeed it stays at maxSteerAngle.
    const float reach = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
    const float target = (control ? std::clamp(steer, -1.0f, 1.0f) : 0.0f) * reach;
    // The angle moves at a fixed rate: 70 degrees per second over a 0.02 s step is 1.4 degrees. A
    // negative steerSpeed counts as 0 and freezes it.
    steerAngle_ = math::MoveTowards(steerAngle_, target, std::max(0.0f, steerSpeed) * dt);

    float holding = 0.0f;  // newtons the brakes can hold with
    for (int i = 0; i < rig_.wheelCount(); ++i) {
        const VehicleWheel* w = rig_.wheel(i);
        if (!w) continue;
        // Torque over radius gives force at the contact: 1800 N m on a 0.5 m wheel is 3600 N. The
        // 0.05 m floor keeps a zero radius from dividing by zero.
        float engine = w->drive ? motor * maxMotorTorque / std::max(0.05f, w->radius) : 0.0f;
        float force = w->brake ? braking * maxBrakeForce : 0.0f;
        // The larger force wins, so a wheel with both brakes does not get their sum.
        if (hand && w->handbrake) force = std::max(force, handbrakeForce);
        // Drag applies only to a driven wheel that has neither drive nor brake force this step.
        if (engine == 0.0f && force == 0.0f && w->drive) force = engineBraking;
        rig_.SetEngineForce(i, engine);
        rig_.SetBrakeForce(i, force, dt);
        rig_.SetSteering(i, w->steer ? steerAngle_ : 0.0f);
        if (braking > 0.0f || hand) holding += force;
    }
    // The handbrake asks for holding at any speed, the pedal only once the truck is nearly
    // standing.
    if (hand || (braking > 0.0f && std::fabs(v) < kStill)) HoldStill(*rb, rig_, holding, dt);
}

void CarController::Update() { rig_.UpdateWheels(true); }

void CarController::ResetVehicle() {
    Rigidbody* rb = Body();
    Transform& t = transform();
    Vector3 heading = t.forward();
    // Dropping the vertical part keeps the compass direction while removing pitch and roll.
    heading.y = 0.0f;
    if (glm::length(heading) < 1e-4f) {
        // Nose straight up: the roof faces backwards; straight down: forwards.
        heading = (t.forward().y > 0.0f ? -t.up() : t.up()) * Vector3(1, 0, 1);
    }
    // Last resort when no horizontal direction can be had: face along +Z.
    if (glm::length(heading) < 1e-4f) heading = Vector3(0, 0, 1);
    t.SetPositionAndRotation(t.position() + Vector3(0.0f, kResetLift, 0.0f), math::LookRotation(heading));
    // The transform is moved even without a body; velocities are cleared only on one that is
    // simulated.
    if (rb && !rb->isKinematic) {
        rb->SetVelocity(Vector3(0.0f));
        rb->SetAngularVelocity(Vector3(0.0f));
    }
    rig_.ResetWheels();
    steerAngle_ = 0.0f;
    stillTime_ = 0.0f;
    reversing_ = false;
}

}  // namespace korveld
