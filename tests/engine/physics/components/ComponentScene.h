// Helpers for the physics component tests: a test world with one-line makers
// for static, dynamic and kinematic objects, and a component that writes
// down every trigger and collision callback its object receives.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korveld::testing {

// Writes "enter:Name", "exit:Name" and "hit:Name" for each callback, naming
// the other collider's object, and keeps the last Collision's values.
class ContactLog : public Component {
public:
    std::vector<std::string> lines;
    Vector3 relativeVelocity{0.0f}, normal{0.0f}, point{0.0f};
    std::string otherBody;  // object of the last Collision's rigidbody
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        lines.push_back("enter:" + other.gameObject().name);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { lines.push_back("exit:" + other.gameObject().name); }
    void OnCollisionEnter(const Collision& c) override {
        lines.push_back("hit:" + c.gameObject->name);
        relativeVelocity = c.relativeVelocity;
        normal = c.normal;
        point = c.point;
        otherBody = c.rigidbody ? c.rigidbody->gameObject().name : "";
    }
};

class ComponentScene : public ::testing::Test {
protected:
    TestWorld world;

    // At `position` in the world, or in the parent's space when given one.
    GameObject* Object(const std::string& name, Vector3 position, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name);
        if (parent) o->transform().SetParent(&parent->transform(), false);
        o->transform().localPosition = position;
        return o;
    }

    BoxCollider* Box(GameObject* o, Vector3 size, bool trigger = false) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }

    SphereCollider* Ball(GameObject* o, float radius, bool trigger = false) {
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return s;
    }

    // A body floating free of gravity, moving at `velocity`.
    Rigidbody* Body(GameObject* o, Vector3 velocity = Vector3(0.0f), float mass = 1.0f) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = false;
        rb->angularDrag = 0.0f;
        rb->SetVelocity(velocity);
        return rb;
    }

    // A 200 m floor whose top is at y = 0.
    GameObject* Floor() {
        GameObject* floor = Object("Floor", {0.0f, -0.5f, 0.0f});
        Box(floor, {200.0f, 1.0f, 200.0f});
        return floor;
    }

    ContactLog* Log(GameObject* o) { return o->AddComponent<ContactLog>(); }

    // Frames of 1/60 s until `steps` more fixed steps of 0.02 s have run.
    void Steps(int steps) {
        const double target = world.clock().fixedTime + steps * world.clock().fixedDeltaTime - 1e-6;
        while (world.clock().fixedTime < target) world.Frame(world.frameStep());
    }
};

inline std::vector<std::string> Lines(std::initializer_list<const char*> items) {
    return std::vector<std::string>(items.begin(), items.end());
}

}  // namespace korveld::testing
