// Helpers for the vehicle tests: a test world with flat ground (or a slope),
// the test truck and trailer from tests/assets/resources/Vehicles, and
// readings a driver would make: speed, heading, distance travelled.
#pragma once

#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korveld::testing {

// Heading about y in degrees, 0 along +z, growing to the right (+x).
inline float Heading(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * math::kRad2Deg;
}

inline float AngleBetweenHeadings(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return d;
}

class VehicleScene : public ::testing::Test {
protected:
    TestWorld world;
    GameObject* ground = nullptr;

    // A 1 km square of ground whose top is at y = 0, tilted `slopeDegrees`
    // about x so that +z climbs.
    GameObject* Ground(float slopeDegrees = 0.0f) {
        ground = GameObject::Create("Ground");
        ground->transform().localRotation = math::Euler(-slopeDegrees, 0.0f, 0.0f);
        ground->transform().localPosition = ground->transform().localRotation * Vector3(0.0f, -0.5f, 0.0f);
        auto* box = ground->AddComponent<BoxCollider>();
        box->size = {1000.0f, 1.0f, 1000.0f};
        return ground;
    }

    CarController* Truck(Vector3 at = {0.0f, 0.1f, 0.0f}, float headingDegrees = 0.0f) {
        GameObject* truck = Resources::Load("Vehicles/TestTruck");
        EXPECT_TRUE(truck);
        if (!truck) return nullptr;
        truck->transform().SetPositionAndRotation(at, math::Euler(0.0f, headingDegrees, 0.0f));
        return truck->GetComponent<CarController>();
    }

    // Frames of 1/60 s for `seconds` of game time.
    void Run(float seconds) { world.Step(seconds); }

    // Runs until `done` or `seconds` pass; the time it took, or -1.
    template <class F>
    float RunUntil(float seconds, F done) {
        const double start = world.clock().time;
        while (world.clock().time - start < seconds) {
            world.Frame(world.frameStep());
            if (done()) return float(world.clock().time - start);
        }
        return -1.0f;
    }
};

}  // namespace korveld::testing
