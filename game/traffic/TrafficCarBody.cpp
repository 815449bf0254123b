#include "game/traffic/TrafficCarBody.h"

#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/traffic/AIVehicle.h"

#include <cmath>

namespace korveld {

KORVELD_COMPONENT(TrafficCarBody);

namespace {
constexpr float kKmh = 3.6f;  // km/h per m/s
}

void TrafficCarBody::Awake() {
    driver_ = gameObject().GetComponent<AIVehicle>();
    body_ = gameObject().GetComponent<Rigidbody>();
}

void TrafficCarBody::OnEnable() {
    // Placed afresh: at rest, upright, on the heading it was turned to.
    speed_ = 0;
    const Vector3 forward = transform().forward();
    heading_ = std::atan2(forward.x, forward.z) * math::kRad2Deg;
    height_ = transform().position().y;
    transform().SetRotation(math::Euler(0, heading_, 0));
    if (AIVehicle* driver = driver_.Get()) driver->vehicleSpeed = 0;
}

void TrafficCarBody::FixedUpdate() {
    AIVehicle* driver = driver_.Get();
    if (!driver) return;
    const float dt = Time::fixedDeltaTime();
    float target = 0;
    float rate = brakeDeceleration;
    if (!driver->AIBrake) {
        target = std::clamp(driver->AIAccel * topSpeed, -reverseSpeed, topSpeed) / kKmh;
        const bool gathering = (target > 0 && speed_ < target) || (target < 0 && speed_ > target);
        rate = gathering ? acceleration : coastDeceleration;
    }
    speed_ = traffic::MoveToward(speed_, target, rate * dt);
    if (speed_ != 0) {
        const float steer = std::clamp(driver->AISteer * maxSteerAngle, -maxSteerAngle, maxSteerAngle);
        heading_ += speed_ / wheelBase * std::tan(steer * math::kDeg2Rad) * math::kRad2Deg * dt;
        const float h = heading_ * math::kDeg2Rad;
        Vector3 position = transform().position() + Vector3(std::sin(h), 0, std::cos(h)) * (speed_ * dt);
        position.y = height_;
        const Quaternion rotation = math::Euler(0, heading_, 0);
        if (Rigidbody* body = body_.Get()) {
            body->MovePosition(position);
            body->MoveRotation(rotation);
        } else {
            transform().SetPositionAndRotation(position, rotation);
        }
    }
    driver->vehicleSpeed = std::fabs(speed_) * kKmh;
}

void TrafficCarBody::OnCollisionEnter(const Collision&) { speed_ *= impactSpeedKept; }

void TrafficCarBody::Describe(ComponentType<TrafficCarBody>& t) {
    t.Field("topSpeed", &TrafficCarBody::topSpeed)
        .Field("reverseSpeed", &TrafficCarBody::reverseSpeed)
        .Field("acceleration", &TrafficCarBody::acceleration)
        .Field("coastDeceleration", &TrafficCarBody::coastDeceleration)
        .Field("brakeDeceleration", &TrafficCarBody::brakeDeceleration)
        .Field("maxSteerAngle", &TrafficCarBody::maxSteerAngle)
        .Field("wheelBase", &TrafficCarBody::wheelBase)
        .Field("impactSpeedKept", &TrafficCarBody::impactSpeedKept);
}

}  // namespace korveld
