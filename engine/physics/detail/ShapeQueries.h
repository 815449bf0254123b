// Exact ray and sphere tests against one collider shape placed in the world,
// and its world bounds. Internal to engine/physics: promises nothing outside it.
// Boxes, spheres and capsules are solved here in closed form; triangle meshes
// go through Bullet's own mesh tree (its ray test and triangle walk).
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <glm/glm.hpp>

class btCollisionShape;

namespace korveld::physics {

// A collider's shape in world space. `axes` holds the collider's local axes
// as columns (a pure rotation).
struct QueryShape {
    ShapeType type = ShapeType::Box;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0.5f};             // box
    float radius = 0.5f;                     // sphere, capsule
    float halfSegment = 0.0f;                // capsule: half the distance between its cap centres, along local y
    const btCollisionShape* mesh = nullptr;  // triangle mesh, not owned
};

struct ShapeRayHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};

// `dir` is unit length. A ray that starts inside a solid shape does not hit
// it (meshes are surfaces and are hit from either side).
bool RayShape(const QueryShape& shape, glm::vec3 origin, glm::vec3 dir, float maxDistance, ShapeRayHit& hit);

// True when the sphere and the shape share at least a point.
bool SphereOverlapsShape(const QueryShape& shape, glm::vec3 center, float radius);

// True when two oriented boxes share at least a point (the separating axis
// test over their 15 candidate axes).
bool BoxOverlapsBox(const QueryShape& a, const QueryShape& b);

// True when the capsule and the oriented box share at least a point (the
// distance from the capsule's segment to the box against its radius).
bool CapsuleOverlapsBox(const QueryShape& box, const QueryShape& capsule);

Aabb ShapeBounds(const QueryShape& shape);

// Closest point of segment [a, b] to p.
glm::vec3 ClosestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p);

}  // namespace korveld::physics
