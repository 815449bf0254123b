// Small helpers shared by the physics tests: a world stepped at 50 Hz and
// one-line makers for bodies and colliders.
#pragma once

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace korveld::testing {

// Gives each test a fresh PhysicsWorld and fills it through description structs: Body makes a
// body, Attach hangs a collider on it, and Alone makes a collider that names no body and carries
// its own pose. Run steps the world and drains it after each step into `events`, which grows for
// the whole test and is not cleared here. A test that calls world.Step itself must call Drain
// before those events show up in `events`.
class PhysicsScene : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    PhysicsWorld world;
    PhysicsEvents events;  // everything raised since the test began

    BodyId Body(BodyType type, glm::vec3 position, float mass = 1.0f, uint64_t user = 0) {
        BodyDesc d;
        d.type = type;
        d.position = position;
        d.mass = mass;
        // Without angular drag, a spin is not damped from step to step.
        d.angularDrag = 0.0f;
        d.userValue = user;
        return world.CreateBody(d);
    }

    ColliderId Attach(BodyId body, const ShapeDesc& shape, bool trigger = false, int layer = 0, uint64_t user = 0) {
        ColliderDesc d;
        d.body = body;
        d.shape = shape;
        d.isTrigger = trigger;
        d.layer = layer;
        d.userValue = user;
        return world.CreateCollider(d);
    }

    ColliderId Alone(const ShapeDesc& shape, glm::vec3 position, bool trigger = false, int layer = 0, uint64_t user = 0,
                     glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        ColliderDesc d;
        d.shape = shape;
        d.position = position;
        d.rotation = rotation;
        d.isTrigger = trigger;
        d.layer = layer;
        d.userValue = user;
        return world.CreateCollider(d);
    }

    // A 100 m square floor whose top is at y = 0.
    ColliderId Floor(int layer = 0) {
        // Half extents, not full sizes: centred at y = -0.5 with half height 0.5, the top lies at
        // 0. The user value 999 marks the floor in hits.
        return Alone(ShapeDesc::Box({50.0f, 0.5f, 50.0f}), {0.0f, -0.5f, 0.0f}, false, layer, 999);
    }

    // Steps and collects the events raised.
    void Run(int steps) {
        PhysicsEvents drained;
        for (int i = 0; i < steps; ++i) {
            world.Step(kStep);
            // `drained` is reused and appended whole each step, so DrainEvents has to replace its
            // contents, or earlier events would be counted twice.
            world.DrainEvents(drained);
            Append(drained);
        }
    }

    void Append(const PhysicsEvents& e) {
        events.triggerEntered.insert(events.triggerEntered.end(), e.triggerEntered.begin(), e.triggerEntered.end());
        events.triggerLeft.insert(events.triggerLeft.end(), e.triggerLeft.begin(), e.triggerLeft.end());
        events.collisionBegan.insert(events.collisionBegan.end(), e.collisionBegan.begin(), e.collisionBegan.end());
        events.collisionEnded.insert(events.collisionEnded.end(), e.collisionEnded.begin(), e.collisionEnded.end());
    }

    void Drain() {
        PhysicsEvents drained;
        world.DrainEvents(drained);
        Append(drained);
    }
};

}  // namespace korveld::testing
