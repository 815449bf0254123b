// What a component hears when a collider of its object begins touching
// another: the other side, how fast the two met and where.
#pragma once

#include "engine/base/Math.h"

namespace korveld {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Handed to OnCollisionEnter; the pointers are valid during that call only.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body; null for a static collider
    Transform* transform = nullptr;    // the other body's transform, or the other collider's when it is static
    Collider* thisCollider = nullptr;  // the collider of this side that was touched
    // The other side's velocity minus this side's just before they met, m/s;
    // its length is the speed of the impact.
    Vector3 relativeVelocity{0.0f};
    Vector3 point{0.0f};   // world contact point
    Vector3 normal{0.0f};  // world contact normal, unit length, pointing from the other side towards this one
};

}  // namespace korveld
