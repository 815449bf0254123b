// PhysicsSystem: binds the physics world to scene components. Owns the
// PhysicsWorld of the current World (made on first use) and, in each fixed
// step: creates the bodies and colliders enabled since the last one, pushes
// field changes and transform moves into the world, steps it, writes the
// poses of dynamic bodies back to their transforms and hands trigger and
// collision events to the enabled components of both objects involved.
//
// Rules callers rely on:
//  - Enabling a Rigidbody or collider takes effect at the next step, query or
//    Rigidbody call; disabling takes effect at once (a disabled collider is
//    gone from queries and triggers at once, its exits come with the next step).
//  - A transform moved by the game reaches the world before the next step
//    (or at Physics::SyncTransforms): a static collider follows, a kinematic
//    body sweeps there, a dynamic body is teleported.
//  - Trigger enter/exit go to the trigger's object and the other collider's
//    object, and to the objects carrying their Rigidbodies when a collider
//    sits on a child; collision enter likewise to both sides. Events naming a
//    destroyed (or destroy-pending) object or collider are dropped.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <unordered_map>
#include <vector>

namespace korveld {

class Collider;
class GameObject;
class Rigidbody;

class PhysicsSystem final : public WorldSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    PhysicsWorld& world() { return world_; }

    ProfileSection profileSection() const override { return ProfileSection::PhysicsStep; }
    void FixedStep(double dt) override;
    void OnComponentDestroyed(Component& component) override;

    // Makes the bodies and colliders waiting since they were enabled.
    void Flush();
    // Flush, then pushes every transform move and field change into the world.
    // Only colliders under a transform changed since the last sync are posed
    // again (the world's TransformChanges), and only colliders and bodies
    // whose editor values were written have them pushed; a layer write has
    // every collider's layer compared once.
    void SyncTransforms();
    // Flush, then pushes this body's field changes: before a Rigidbody call.
    void Prepare(Rigidbody& body);

    // The component a world user value or handle names; null when gone.
    Collider* ColliderOfKey(uint64_t key) const;
    Collider* ColliderOf(ColliderId id) const;
    // The Rigidbody a collider belongs to (registered, or by hierarchy when
    // the collider is out of the world); null for a static collider.
    Rigidbody* OwnerOf(const Collider& collider) const;

    // [SECTION] called by the components
    // An editor value of a registered collider or body was written.
    void Written(Collider& collider);
    void Written(Rigidbody& body);
    void Enable(Collider& collider);
    void Disable(Collider& collider);
    void Enable(Rigidbody& body);
    void Disable(Rigidbody& body);

private:
    void CreateBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void Register(Collider& collider);
    void RegisterOn(Collider& collider, Rigidbody* body);
    void Unregister(Collider& collider);
    // Forgets the system and any pending written-value notice of a collider leaving it.
    void Unlist(Collider& collider);
    void CollectScope(GameObject& object, Rigidbody& body, std::vector<Collider*>& out) const;

    void SyncBody(Rigidbody& body);
    void SyncBodySettings(Rigidbody& body);
    // checkOwner: the collider may have moved under another body (its subtree changed).
    void SyncCollider(Collider& collider, bool checkOwner);
    void VisitChanged(Transform& changed);
    // Where the collider's shape sits: in body space, or in the world when alone.
    void ColliderPose(const Collider& collider, Vector3& position, Quaternion& rotation) const;
    void WriteBack();
    void Dispatch();
    template <class T>
    static void AddSlot(std::vector<T*>& list, T& item);
    template <class T>
    static void RemoveSlot(std::vector<T*>& list, T& item);

    PhysicsWorld world_;
    std::vector<Rigidbody*> bodies_;    // registered, by slot
    std::vector<Collider*> colliders_;  // registered, by slot
    std::vector<Rigidbody*> pendingBodies_;
    std::vector<Collider*> pendingColliders_;
    std::unordered_map<uint64_t, Collider*> byKey_;
    uint64_t nextKey_ = 1;
    bool flushing_ = false;
    PhysicsEvents events_;
    std::vector<std::pair<int, Rigidbody*>> writeOrder_;
    World* owner_ = nullptr;
    int watcher_ = -1;  // our list in owner_'s TransformChanges
    uint32_t visitStamp_ = 0;
    std::vector<Collider*> writtenColliders_;  // editor values written since the last sync
    std::vector<Rigidbody*> writtenBodies_;
    uint64_t layerWrites_ = 0;  // the world's count of layer writes at the last sync
    std::vector<Transform*> changed_;
    std::vector<Collider*> toSync_;
    std::vector<Collider*> found_;
    std::vector<Transform*> walk_;
};

}  // namespace korveld
