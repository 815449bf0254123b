// Plain values of the physics world: handles, body and collider descriptions,
// query results and the events a step raises. Units: metres, seconds, kg; y up.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace korveld {

// Checked handles: a slot index and the generation the slot had when the
// handle was made. A handle to a destroyed object never matches again.
template <typename Tag>
struct PhysicsHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    bool IsNull() const { return index == UINT32_MAX; }
    friend bool operator==(PhysicsHandle, PhysicsHandle) = default;
};

struct BodyTag {};
struct ColliderTag {};
struct MeshTag {};
using BodyId = PhysicsHandle<BodyTag>;
using ColliderId = PhysicsHandle<ColliderTag>;
using MeshId = PhysicsHandle<MeshTag>;

constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t LayerBit(int layer) { return 1u << layer; }

enum class BodyType : uint8_t {
    Static,     // never moves by itself; teleports only
    Kinematic,  // moved by the caller; pushes dynamic bodies, is never pushed
    Dynamic,    // moved by the simulation
};

// Axes a body may not move along or turn about (world axes), as bit flags.
enum FreezeFlags : uint8_t {
    FreezeNone = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};

struct BodyDesc {
    BodyType type = BodyType::Dynamic;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1.0f;             // kg; used by dynamic bodies only
    float linearDrag = 0.0f;       // 1/s: speed decays as exp(-drag * t)
    float angularDrag = 0.05f;     // 1/s, same law for the turn rate
    glm::vec3 centerOfMass{0.0f};  // in body space
    uint8_t freeze = FreezeNone;   // FreezeFlags
    uint64_t userValue = 0;        // opaque to the world; handed back in events
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule, TriangleMesh };

struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 2.0f;          // capsule: total length along its y axis, caps included
    MeshId mesh;                  // triangle mesh
    glm::vec3 meshScale{1.0f};    // triangle mesh, per axis

    static ShapeDesc Box(glm::vec3 halfExtents) {
        ShapeDesc s;
        s.type = ShapeType::Box;
        s.halfExtents = halfExtents;
        return s;
    }
    static ShapeDesc Sphere(float radius) {
        ShapeDesc s;
        s.type = ShapeType::Sphere;
        s.radius = radius;
        return s;
    }
    static ShapeDesc Capsule(float radius, float height) {
        ShapeDesc s;
        s.type = ShapeType::Capsule;
        s.radius = radius;
        s.height = height;
        return s;
    }
    static ShapeDesc Mesh(MeshId mesh, glm::vec3 scale = glm::vec3(1.0f)) {
        ShapeDesc s;
        s.type = ShapeType::TriangleMesh;
        s.mesh = mesh;
        s.meshScale = scale;
        return s;
    }
};

struct ColliderDesc {
    ShapeDesc shape;
    BodyId body;               // null: a collider standing alone, static
    glm::vec3 position{0.0f};  // in body space, or world space when alone
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;  // 0..31
    uint64_t userValue = 0;
};

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool Intersects(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // outward surface normal at the hit, unit length
    float distance = 0.0f;   // metres from the ray origin
    ColliderId collider;
    uint64_t userValue = 0;  // the collider's
};

// `trigger` is a trigger collider; `other` is the collider that came in or
// left (it may be a trigger too; each pair is reported once).
struct TriggerEvent {
    ColliderId trigger;
    ColliderId other;
    uint64_t triggerUserValue = 0;
    uint64_t otherUserValue = 0;
};

struct CollisionEvent {
    ColliderId a;
    ColliderId b;
    uint64_t userValueA = 0;
    uint64_t userValueB = 0;
    glm::vec3 point{0.0f};       // world contact point (on b); began events only
    glm::vec3 normal{0.0f};      // world contact normal, from b towards a; began events only
    float relativeSpeed = 0.0f;  // |velocity of a's body - velocity of b's body| before the contact, m/s
};

// Collected over one or more steps until the caller drains them. Removal or
// disabling of a collider adds its exits at once, so they come with the next drain.
struct PhysicsEvents {
    std::vector<TriggerEvent> triggerEntered;
    std::vector<TriggerEvent> triggerLeft;
    std::vector<CollisionEvent> collisionBegan;
    std::vector<CollisionEvent> collisionEnded;

    bool Empty() const {
        return triggerEntered.empty() && triggerLeft.empty() && collisionBegan.empty() && collisionEnded.empty();
    }
    void Clear() {
        triggerEntered.clear();
        triggerLeft.clear();
        collisionBegan.clear();
        collisionEnded.clear();
    }
};

}  // namespace korveld
