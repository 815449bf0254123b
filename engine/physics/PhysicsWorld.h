// The physics world: rigid bodies and their colliders over Bullet, trigger and
// collision events raised by each step, and fast ray and overlap queries.
// Depends on Bullet (float build) and glm; knows nothing of GameObjects.
//
// Index of sections (grep for them): [World] [Layers] [Meshes] [Bodies]
// [Colliders] [Queries] [Native]
//
// Rules callers rely on:
//  - Bodies and colliders are named by checked handles; a handle to a removed
//    object is refused with an error in the log, never a crash.
//  - Every body and collider carries an opaque user value, handed back in hits
//    and events, so the owner can find its component again.
//  - Step(dt) advances exactly one step of dt seconds; the caller owns the
//    fixed-step loop. Events gather until DrainEvents.
//  - Pairs of static and kinematic objects never touch: contacts need a
//    dynamic body. Triggers need a kinematic or dynamic body on one side.
//  - Queries see the poses as they are now: moving a body updates them at once.
//  - Values keep within the world's bounds (engine/base/WorldBounds.h): a
//    position beyond kMaxCoordinate, a shape larger than kMaxSize, a mass
//    outside kMinMass..kMaxMass (clamped at CreateBody) and a force, torque or
//    impulse that is not finite are refused with a message, and nothing
//    changes. A body whose state the solver loses all the same (infinite or
//    NaN) drops out of the queries until it is placed again.
//  - Main thread only.
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace korveld {
namespace physics {
struct WorldState;
}
class RayBatch;

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s^2
    float queryCellSize = 16.0f;            // m; edge of a query grid cell (about a city block's side)
};

class PhysicsWorld {
public:
    PhysicsWorld();
    explicit PhysicsWorld(const PhysicsSettings& settings);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // [World]
    void SetGravity(glm::vec3 gravity);
    glm::vec3 GetGravity() const;
    // One simulation step of dt seconds (dt > 0), then this step's events.
    void Step(float dt);
    // Moves the events gathered since the last drain into `out` (cleared first).
    void DrainEvents(PhysicsEvents& out);

    // [Layers]
    // Symmetric 32x32 matrix, all pairs on at first. Applies to contacts and
    // triggers; queries take their own layer mask instead.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    // [Meshes]
    // A static triangle mesh for mesh colliders; three indices per triangle.
    MeshId CreateTriangleMesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices);
    // Colliders made from the mesh keep it until they go.
    void DestroyTriangleMesh(MeshId mesh);

    // [Bodies]
    BodyId CreateBody(const BodyDesc& desc);
    // Removes the body and its colliders (their trigger exits and ended contacts are raised).
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;

    BodyType GetBodyType(BodyId body) const;
    // A body holding a triangle mesh cannot become dynamic.
    void SetBodyType(BodyId body, BodyType type);
    // Switches between kinematic and dynamic at run time.
    void SetKinematic(BodyId body, bool kinematic);
    bool IsKinematic(BodyId body) const;

    glm::vec3 GetPosition(BodyId body) const;
    glm::quat GetRotation(BodyId body) const;
    // Teleport: no velocity is derived from the jump.
    void SetPose(BodyId body, glm::vec3 position, glm::quat rotation);
    // Kinematic bodies: the pose to reach by the end of the next step; the
    // body moves there with the velocity that takes, pushing dynamic bodies
    // in its way and reporting that speed in collision events.
    void MoveKinematic(BodyId body, glm::vec3 position, glm::quat rotation);

    // Velocities in world space (m/s, rad/s). Kinematic bodies report the
    // velocity of their last move and cannot be given one.
    glm::vec3 GetLinearVelocity(BodyId body) const;
    void SetLinearVelocity(BodyId body, glm::vec3 velocity);
    glm::vec3 GetAngularVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, glm::vec3 velocity);
    glm::vec3 GetPointVelocity(BodyId body, glm::vec3 worldPoint) const;

    float GetMass(BodyId body) const;
    void SetMass(BodyId body, float mass);  // kg, > 0
    float GetLinearDrag(BodyId body) const;
    void SetLinearDrag(BodyId body, float drag);  // 1/s, >= 0
    float GetAngularDrag(BodyId body) const;
    void SetAngularDrag(BodyId body, float drag);  // 1/s, >= 0
    uint8_t GetFreeze(BodyId body) const;
    void SetFreeze(BodyId body, uint8_t freezeFlags);
    glm::vec3 GetCenterOfMass(BodyId body) const;
    void SetCenterOfMass(BodyId body, glm::vec3 localPoint);

    // Forces act during the next step only (N, N m); impulses change velocity at once (N s).
    void AddForce(BodyId body, glm::vec3 force);
    void AddForceAtPosition(BodyId body, glm::vec3 force, glm::vec3 worldPoint);
    void AddTorque(BodyId body, glm::vec3 torque);
    void AddImpulse(BodyId body, glm::vec3 impulse);
    void AddImpulseAtPosition(BodyId body, glm::vec3 impulse, glm::vec3 worldPoint);

    bool IsSleeping(BodyId body) const;
    void WakeUp(BodyId body);

    uint64_t GetBodyUserValue(BodyId body) const;
    void SetBodyUserValue(BodyId body, uint64_t value);
    std::vector<ColliderId> GetBodyColliders(BodyId body) const;

    // [Colliders]
    // On desc.body, or alone and static when desc.body is null. Refused (null
    // handle, error logged) for bad sizes, layers or meshes, and for a mesh on
    // a dynamic body.
    ColliderId CreateCollider(const ColliderDesc& desc);
    void DestroyCollider(ColliderId collider);
    bool IsValid(ColliderId collider) const;

    // A disabled collider takes no part in contacts, triggers or queries;
    // disabling one inside a trigger raises its exit.
    void SetColliderEnabled(ColliderId collider, bool enabled);
    bool IsColliderEnabled(ColliderId collider) const;
    void SetColliderTrigger(ColliderId collider, bool isTrigger);
    bool IsColliderTrigger(ColliderId collider) const;
    void SetColliderLayer(ColliderId collider, int layer);
    int GetColliderLayer(ColliderId collider) const;
    void SetColliderShape(ColliderId collider, const ShapeDesc& shape);
    ShapeDesc GetColliderShape(ColliderId collider) const;
    // In body space, or world space for a collider standing alone.
    void SetColliderLocalPose(ColliderId collider, glm::vec3 position, glm::quat rotation);
    Aabb GetColliderBounds(ColliderId collider) const;  // world axis-aligned bounds
    BodyId GetColliderBody(ColliderId collider) const;  // null when alone
    uint64_t GetColliderUserValue(ColliderId collider) const;
    void SetColliderUserValue(ColliderId collider, uint64_t value);

    // [Queries]
    // Closest hit within maxDistance along direction (any length > 0).
    // maxDistance <= 0 finds nothing; a ray starting inside a solid shape does
    // not hit that shape.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers, bool includeTriggers = false) const;
    // A ray cast on a body's behalf (a vehicle's wheels): solid colliders only,
    // leaving out the body's own and those of bodies it does not collide with
    // (joined to it with collisions between them off). The same grid and
    // exact tests as Raycast.
    std::optional<RaycastHit> RaycastFromBody(BodyId self, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                              uint32_t layerMask = kAllLayers) const;
    // Every ray of the batch, each answered as Raycast answers it, in one pass
    // (RayBatch.h).
    void RaycastBatch(RayBatch& batch) const;
    // Colliders whose exact shape meets the sphere. The second form appends
    // to `out` (no allocation once it has grown) and returns how many it added.
    std::vector<ColliderId> OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                          bool includeTriggers = false) const;
    size_t OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, bool includeTriggers,
                         std::vector<ColliderId>& out) const;
    bool CheckSphere(glm::vec3 center, float radius, uint32_t layerMask = kAllLayers,
                     bool includeTriggers = false) const;
    // Colliders whose world bounds meet the box.
    std::vector<ColliderId> OverlapBounds(const Aabb& box, uint32_t layerMask = kAllLayers,
                                          bool includeTriggers = false) const;
    size_t OverlapBounds(const Aabb& box, uint32_t layerMask, bool includeTriggers, std::vector<ColliderId>& out) const;
    bool CheckBounds(const Aabb& box, uint32_t layerMask = kAllLayers, bool includeTriggers = false) const;

    // [Native]
    // For engine packages built on Bullet itself (vehicle, joints). The
    // native body's transform is at the centre of mass. Its solid colliders
    // are in the native world, its triggers are not.
    btDiscreteDynamicsWorld& NativeWorld();
    btRigidBody* NativeBody(BodyId body);

private:
    std::unique_ptr<physics::WorldState> state_;
    mutable std::vector<uint32_t> queryScratch_;
};

}  // namespace korveld
