#include "game/traffic/TrafficCarBody.h"

#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/traffic/AIContoller.h"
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
    madeDynamic_ = body_ && !body_->isKinematic;
}

void TrafficCarBody::ChooseBody(Rigidbody& body) {
    if (!madeDynamic_) return;
    bool near = true;
    if (dynamicRadius > 0)
        if (AIContoller* settings = AIContoller::Instance(); settings && settings->player) {
            const Vector3 d = settings->player->transform().position() - transform().position();
            near = d.x * d.x + d.z * d.z <= dynamicRadius * dynamicRadius;
        }
    if (body.isKinematic == !near) return;
    body.isKinematic = !near;
    if (!near) {
        // Kinematic from here: heading and height from where it is now.
        const Vector3 forward = transform().forward();
        heading_ = std::atan2(forward.x, forward.z) * math::kRad2Deg;
        height_ = transform().position().y;
    }
}

void TrafficCarBody::OnEnable() {
    // Placed afresh: at rest, upright, on the heading it was turned to.
    speed_ = 0;
    const Vector3 forward = transform().forward();
    heading_ = std::atan2(forward.x, forward.z) * math::kRad2Deg;
    height_ = transform().position().y;
    wasDynamic_ = false;
    transform().SetRotation(math::Euler(0, heading_, 0));
    if (AIVehicle* driver = driver_.Get()) driver->vehicleSpeed = 0;
}

void TrafficCarBody::FixedUpdate() {
    AIVehicle* driver = driver_.Get();
    if (!driver) return;
    const float dt = Time::fixedDeltaTime();
    Rigidbody* body = body_.Get();
    if (body) ChooseBody(*body);
    const bool dynamic = body && !body->isKinematic;
    // Just made dynamic, its body has no velocity yet: go on from speed_.
    if (dynamic && wasDynamic_) {
        // Pushed or stopped by what it met: go on from the speed it has now.
        const Vector3 forward = transform().forward();
        heading_ = std::atan2(forward.x, forward.z) * math::kRad2Deg;
        speed_ = glm::dot(body->velocity(),
                          Vector3(std::sin(heading_ * math::kDeg2Rad), 0, std::cos(heading_ * math::kDeg2Rad)));
    }
    float target = 0;
    float rate = brakeDeceleration;
    if (!driver->AIBrake) {
        target = std::clamp(driver->AIAccel * topSpeed, -reverseSpeed, topSpeed) / kKmh;
        const bool gathering = (target > 0 && speed_ < target) || (target < 0 && speed_ > target);
        rate = gathering ? acceleration : coastDeceleration;
    }
    speed_ = traffic::MoveToward(speed_, target, rate * dt);
    const float steer = std::clamp(driver->AISteer * maxSteerAngle, -maxSteerAngle, maxSteerAngle);
    const float yawRate = speed_ / wheelBase * std::tan(steer * math::kDeg2Rad);  // rad/s
    if (dynamic) {
        // The wheels hold it to its heading: the sideways slip dies away, the
        // speed along it is the one wanted, the turn the steering's.
        const float h = heading_ * math::kDeg2Rad;
        const Vector3 along(std::sin(h), 0, std::cos(h));
        Vector3 sideways = body->velocity() - along * glm::dot(body->velocity(), along);
        sideways.y = 0;
        sideways *= std::exp(-sidewaysGrip * dt);
        body->SetVelocity(along * speed_ + sideways);
        body->SetAngularVelocity(Vector3(0, yawRate, 0));
    } else if (speed_ != 0) {
        heading_ += yawRate * math::kRad2Deg * dt;
        const float h = heading_ * math::kDeg2Rad;
        Vector3 position = transform().position() + Vector3(std::sin(h), 0, std::cos(h)) * (speed_ * dt);
        position.y = height_;
        const Quaternion rotation = math::Euler(0, heading_, 0);
        if (body) {
            body->MovePosition(position);
            body->MoveRotation(rotation);
        } else {
            transform().SetPositionAndRotation(position, rotation);
        }
    }
    wasDynamic_ = dynamic;
    driver->vehicleSpeed = std::fabs(speed_) * kKmh;
}

void TrafficCarBody::OnCollisionEnter(const Collision& collision) {
    const double now = Time::time();
    if (collision.gameObject) {
        GameObject& other = collision.gameObject->transform().root().gameObject();
        if (other.CompareTag(traffic::kPlayerTag)) lastShoved_ = now;
        auto* car = other.GetComponent<TrafficCarBody>();
        // A car struck by one the truck just shoved is part of the truck's pile-up.
        if (car && car->lastShoved_ > lastShoved_ && now - car->lastShoved_ < kShoveMemory)
            lastShoved_ = car->lastShoved_;
        if (car && glm::length(collision.relativeVelocity) > kStrikeSpeed) {
            // A strike within a few seconds of the player's truck shoving either car is the truck's doing.
            if (now - lastShoved_ < kShoveMemory || now - car->lastShoved_ < kShoveMemory)
                ++shovedStrikes_;
            else
                ++trafficStrikes_;
        }
    }
    // A kinematic body meets nothing that stops it: the strike takes its speed.
    // A dynamic one is stopped by the contact itself.
    if (!body_ || body_->isKinematic) speed_ *= impactSpeedKept;
}

void TrafficCarBody::Describe(ComponentType<TrafficCarBody>& t) {
    t.Field("topSpeed", &TrafficCarBody::topSpeed)
        .Field("reverseSpeed", &TrafficCarBody::reverseSpeed)
        .Field("acceleration", &TrafficCarBody::acceleration)
        .Field("coastDeceleration", &TrafficCarBody::coastDeceleration)
        .Field("brakeDeceleration", &TrafficCarBody::brakeDeceleration)
        .Field("maxSteerAngle", &TrafficCarBody::maxSteerAngle)
        .Field("wheelBase", &TrafficCarBody::wheelBase)
        .Field("impactSpeedKept", &TrafficCarBody::impactSpeedKept)
        .Field("sidewaysGrip", &TrafficCarBody::sidewaysGrip)
        .Field("dynamicRadius", &TrafficCarBody::dynamicRadius);
}

}  // namespace korveld
