// PhysicsSystem: registration of bodies and colliders, the push of field
// changes and transform moves, the step and the write-back of poses. The
// hand-over of events to components is in ContactDispatch.cpp.
//
// Index of sections: [System] [Registration] [Sync] [Step]
#include "engine/physics/PhysicsSystem.h"

#include "engine/base/Log.h"
#include "engine/base/WorldBounds.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace korveld {

namespace {

// Keeps the physics world and the scene components in agreement, in both directions. Enabled
// bodies and colliders wait in the pending lists until Flush gives them a slot in bodies_ or
// colliders_ and a handle in world_. The pushed copies on each component hold the values last
// handled, and a sync sends only what differs from them. FixedStep syncs, steps, and has WriteBack
// copy dynamic poses to the transforms and refresh lastPosition_ and lastRotation_, so the next
// sync does not take the step's own result for a move by the game. Flush and the sync treat bodies
// before colliders, whose owner and pose depend on them.
std::string NameOf(const Component& c) { return "\"" + c.gameObject().name + "\" (" + c.TypeName() + ")"; }

// Compares only the fields the shape type uses, so a leftover radius on a box does not count as a
// change. Equality is exact: spheres of 0.5 and 0.5001 m differ, and SyncCollider then sends the
// new shape.
bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case ShapeType::Box: return a.halfExtents == b.halfExtents;
        case ShapeType::Sphere: return a.radius == b.radius;
        case ShapeType::Capsule: return a.radius == b.radius && a.height == b.height;
        case ShapeType::TriangleMesh: return a.mesh == b.mesh && a.meshScale == b.meshScale;
    }
    return false;
}

// Drops the signs, so a mirrored object still gets positive sizes: a lossy scale of (-2, 1, 3)
// gives (2, 1, 3). ColliderPose works with the signed scale, which puts the centre on the mirrored
// side.
Vector3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

using bounds::MassInRange;
std::string MassRange() {
    char text[64];
    std::snprintf(text, sizeof text, "%g to %g kg", double(bounds::kMinMass), double(bounds::kMaxMass));
    return text;
}

// A zero vector alone would not last, because Bullet's setGravity on the world hands the new value
// to bodies without BT_DISABLE_WORLD_GRAVITY. The flag keeps such later changes off the body; the
// zero vector takes away the gravity it already has.
void ApplyGravityFlag(btRigidBody* rb, bool useGravity, const btVector3& gravity) {
    if (!rb) return;
    if (useGravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(gravity);
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}

}  // namespace

// [System]

PhysicsSystem::PhysicsSystem() : owner_(World::CurrentOrNull()) {
    if (owner_) watcher_ = owner_->transformChanges().AddWatcher();
}

PhysicsSystem::~PhysicsSystem() {
    if (owner_) owner_->transformChanges().RemoveWatcher(watcher_);
}

// Removes in constant time by moving the last item into the freed slot, so the list does not keep
// its order. With A, B, C in slots 0 to 2, removing A leaves C, B. slot_ becomes -1 at the very
// end, because when the item is itself the last one the move has just written its old slot back.
template <class T>
void PhysicsSystem::RemoveSlot(std::vector<T*>& list, T& item) {
    if (item.slot_ < 0) return;
    const size_t slot = size_t(item.slot_);
    T* last = list.back();
    list[slot] = last;
    last->slot_ = int32_t(slot);
    list.pop_back();
    item.slot_ = -1;
}

// slot_ is both the index in the list and the mark of being registered, so a second call for a
// listed item does nothing instead of adding it twice.
template <class T>
void PhysicsSystem::AddSlot(std::vector<T*>& list, T& item) {
    if (item.slot_ >= 0) return;
    item.slot_ = int32_t(list.size());
    list.push_back(&item);
}

Collider* PhysicsSystem::ColliderOfKey(uint64_t key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

Collider* PhysicsSystem::ColliderOf(ColliderId id) const {
    // The handle is tested first because a destroyed collider has no user value left to read.
    if (!world_.IsValid(id)) return nullptr;
    return ColliderOfKey(world_.GetColliderUserValue(id));
}

// A collider with a body answers from body_. For the others the parents are searched, beginning
// with the collider's own object, and the nearest Rigidbody counts even when it is disabled.
Rigidbody* PhysicsSystem::OwnerOf(const Collider& collider) const {
    if (collider.body_) return collider.body_;
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    }
    return nullptr;
}

void PhysicsSystem::Written(Collider& c) {
    c.written_ = true;
    writtenColliders_.push_back(&c);
}

void PhysicsSystem::Written(Rigidbody& rb) {
    rb.written_ = true;
    writtenBodies_.push_back(&rb);
}

void PhysicsSystem::OnComponentDestroyed(Component& component) {
    if (component.Is<Collider>()) {
        auto* c = static_cast<Collider*>(&component);
        if (c->slot_ >= 0) Unregister(*c);
        // The key goes here and not in Unregister, so a collider keeps the same key while it is
        // disabled, enabled again or moved to another body.
        if (c->key_ != 0) byKey_.erase(c->key_);
        std::erase(pendingColliders_, c);
    } else if (component.Is<Rigidbody>()) {
        auto* rb = static_cast<Rigidbody*>(&component);
        if (rb->slot_ >= 0) RemoveBody(*rb);
        std::erase(pendingBodies_, rb);
    }
}

// [Registration]

void PhysicsSystem::Enable(Collider& c) {
    if (c.queued_ || c.slot_ >= 0) return;
    c.queued_ = true;
    pendingColliders_.push_back(&c);
}

void PhysicsSystem::Disable(Collider& c) {
    // The pointer stays in pendingColliders_; Flush passes over entries whose mark is off.
    // Disabling and enabling again before a flush lists the collider twice, but the first entry
    // clears the mark, so it is registered once.
    c.queued_ = false;
    if (c.slot_ >= 0) Unregister(c);
}

void PhysicsSystem::Enable(Rigidbody& rb) {
    if (rb.queued_ || rb.slot_ >= 0) return;
    rb.queued_ = true;
    pendingBodies_.push_back(&rb);
}

void PhysicsSystem::Disable(Rigidbody& rb) {
    rb.queued_ = false;
    if (rb.slot_ >= 0) RemoveBody(rb);
}

void PhysicsSystem::Flush() {
    // CreateBody invokes bodyCreated, and a handler may lead back here, for example through
    // Prepare. The flag turns that inner call into a no-op, and the outer loop picks up whatever
    // the handler enabled.
    if (flushing_) return;
    flushing_ = true;
    while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
        // Each list is swapped out before it is walked, so components enabled meanwhile land in
        // the emptied member and wait for the next round. Bodies go first: CreateBody may take in
        // a waiting collider and clear its queued_, and the collider loop then skips it.
        std::vector<Rigidbody*> bodies;
        bodies.swap(pendingBodies_);
        for (Rigidbody* rb : bodies) {
            if (!rb->queued_) continue;
            rb->queued_ = false;
            if (rb->isActiveAndEnabled() && rb->slot_ < 0) CreateBody(*rb);
        }
        std::vector<Collider*> colliders;
        colliders.swap(pendingColliders_);
        for (Collider* c : colliders) {
            if (!c->queued_) continue;
            c->queued_ = false;
            if (c->isActiveAndEnabled() && c->slot_ < 0) Register(*c);
        }
    }
    flushing_ = false;
}

// Gathers the enabled colliders for which this body is the nearest Rigidbody upwards. The descent
// stops at another Rigidbody even if that one is disabled, which matches Register. If child A has
// a Rigidbody and B lies below A, the colliders of both A and B are left out.
void PhysicsSystem::CollectScope(GameObject& object, Rigidbody& body, std::vector<Collider*>& out) const {
    if (&object != &body.gameObject() && object.GetComponent<Rigidbody>()) return;
    for (Collider* c : object.GetComponents<Collider>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    for (Transform* child : object.transform().children()) CollectScope(child->gameObject(), body, out);
}

void PhysicsSystem::CreateBody(Rigidbody& rb) {
    if (rb.slot_ >= 0) return;
    const Transform& t = rb.transform();
    BodyDesc d;
    d.type = rb.isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    d.position = t.position();
    d.rotation = t.rotation();
    d.mass = rb.mass;
    // Only the description gets the replacement mass. pushedMass_ below records the value as
    // written, so SyncBodySettings does not report the same mass again.
    if (!MassInRange(rb.mass)) {
        Log::Error("Physics: Rigidbody " + NameOf(rb) + ": mass must be above 0 (" + MassRange() + "), got " +
                   std::to_string(rb.mass) + "; using 1 kg");
        d.mass = 1.0f;
    }
    d.linearDrag = std::max(0.0f, rb.drag());
    d.angularDrag = std::max(0.0f, rb.angularDrag());
    d.centerOfMass = rb.centerOfMass;
    d.freeze = rb.constraints().flags;
    rb.id_ = world_.CreateBody(d);
    // slot_ stays at -1 after a refusal, and Register then lets the colliders of this body stand
    // alone.
    if (rb.id_.IsNull()) {
        Log::Error("Physics: Rigidbody " + NameOf(rb) + ": the world refused the body (see above); it stays out");
        return;
    }
    AddSlot(bodies_, rb);
    rb.system_ = this;
    rb.pushedMass_ = rb.mass;
    rb.pushedDrag_ = rb.drag;
    rb.pushedAngularDrag_ = rb.angularDrag;
    rb.pushedKinematic_ = rb.isKinematic;
    rb.pushedFreeze_ = rb.constraints().flags;
    rb.pushedCenterOfMass_ = rb.centerOfMass;
    rb.pushedGravity_ = rb.useGravity;
    ApplyGravityFlag(world_.NativeBody(rb.id_), rb.useGravity, world_.NativeWorld().getGravity());
    rb.lastPosition_ = t.position();
    rb.lastRotation_ = t.rotation();
    rb.pushedScale_ = t.lossyScale();
    rb.velocityBeforeStep_ = Vector3(0.0f);

    // A collider that was registered on its own must leave the world first, because its pose was
    // in world space and is now needed in body space. Clearing queued_ keeps Flush from
    // registering it a second time.
    std::vector<Collider*> scope;
    CollectScope(rb.gameObject(), rb, scope);
    for (Collider* c : scope) {
        if (c->slot_ >= 0) Unregister(*c);
        c->queued_ = false;
        RegisterOn(*c, &rb);
    }
    // Comes last, when the handle, the settings and the colliders are in place, so handlers meet a
    // finished body.
    rb.bodyCreated.Invoke(rb);
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
    if (rb.slot_ < 0) return;
    // Comes first, while id_ and the collider list are still there for the handlers to use.
    rb.bodyRemoved.Invoke(rb);
    std::vector<Collider*> colliders;
    // The local list is needed twice: now to cut each collider's links, and after the body is gone
    // to queue the enabled ones again.
    colliders.swap(rb.colliders_);
    for (Collider* c : colliders) {
        // The world removes them with the body, raising their exits.
        c->ReleaseShape(world_);
        RemoveSlot(colliders_, *c);
        c->id_ = {};
        c->body_ = nullptr;
        c->refused_ = false;
        Unlist(*c);
    }
    if (world_.IsValid(rb.id_)) world_.DestroyBody(rb.id_);
    RemoveSlot(bodies_, rb);
    rb.id_ = {};
    rb.system_ = nullptr;
    if (rb.written_) {
        std::erase(writtenBodies_, &rb);
        rb.written_ = false;
    }
    // Colliders still enabled stand alone (or join another body) from the next flush.
    for (Collider* c : colliders)
        if (c->isActiveAndEnabled()) Enable(*c);
}

void PhysicsSystem::Register(Collider& c) {
    Rigidbody* owner = nullptr;
    for (const Transform* t = &c.transform(); t && !owner; t = t->parent())
        owner = t->gameObject().GetComponent<Rigidbody>();
    // The search above stops at the nearest Rigidbody. If that one is disabled, the collider
    // stands alone, even when an enabled Rigidbody sits further up.
    if (owner && owner->isActiveAndEnabled()) {
        if (owner->slot_ < 0) {
            CreateBody(*owner);  // takes in every collider of its scope, this one too
            if (c.slot_ >= 0) return;
        }
        if (owner->slot_ >= 0) {
            RegisterOn(c, owner);
            return;
        }
    }
    RegisterOn(c, nullptr);
}

void PhysicsSystem::RegisterOn(Collider& c, Rigidbody* body) {
    // The world gets a key and not a pointer, so a value that outlives its collider finds nothing
    // in byKey_ instead of a dangling address. 0 means no key yet, hence nextKey_ starts at 1.
    if (c.key_ == 0) {
        c.key_ = nextKey_++;
        byKey_[c.key_] = &c;
    }
    // Must be set before ColliderPose runs, which chooses between body space and world space by
    // it.
    c.body_ = body;
    c.system_ = this;
    AddSlot(colliders_, c);
    if (body) body->colliders_.push_back(&c);

    ColliderDesc d;
    c.MakeShape(world_, AbsScale(c.transform()), d.shape);
    d.body = body ? body->id_ : BodyId{};
    ColliderPose(c, d.position, d.rotation);
    d.isTrigger = c.isTrigger;
    d.layer = c.gameObject().layer;
    d.userValue = c.key_;
    c.shape_ = d.shape;
    c.pushedPosition_ = d.position;
    c.pushedRotation_ = d.rotation;
    c.pushedTrigger_ = d.isTrigger;
    c.pushedLayer_ = d.layer;
    c.id_ = world_.CreateCollider(d);
    // A refused collider keeps its slot with a null id_. shape_ and pushedLayer_ now hold the
    // values that failed, and SyncCollider compares against them to decide on another try.
    c.refused_ = c.id_.IsNull();
    if (c.refused_) {
        Log::Error("Physics: collider " + NameOf(c) +
                   " left out of the world (see above); it is tried again when its shape or layer changes");
    }
}

void PhysicsSystem::Unregister(Collider& c) {
    if (!c.id_.IsNull() && world_.IsValid(c.id_)) world_.DestroyCollider(c.id_);
    c.ReleaseShape(world_);
    if (c.body_) std::erase(c.body_->colliders_, &c);
    RemoveSlot(colliders_, c);
    c.id_ = {};
    c.body_ = nullptr;
    c.refused_ = false;
    Unlist(c);
}

void PhysicsSystem::Unlist(Collider& c) {
    c.system_ = nullptr;
    if (c.written_) {
        std::erase(writtenColliders_, &c);
        c.written_ = false;
    }
}

// [Sync]

void PhysicsSystem::ColliderPose(const Collider& c, Vector3& position, Quaternion& rotation) const {
    const Transform& t = c.transform();
    if (c.body_) {
        // Composed from the local values up to the body, so the result does
        // not wobble with the body's world pose and moves only when they do.
        const Transform& bodyT = c.body_->transform();
        Vector3 p = c.center;
        Quaternion r = c.ShapeRotation();
        const Transform* x = &t;
        for (; x && x != &bodyT; x = x->parent()) {
            p = x->localPosition + x->localRotation * (x->localScale * p);
            r = x->localRotation * r;
        }
        if (x == &bodyT) {
            // BodyDesc carries no scale, so the body's scale is multiplied into the offset here.
            // Take center (1, 0, 0) on a child at localPosition (2, 0, 0) with localScale 2 and no
            // rotation: p becomes 2 + 2 * 1 = 4 along x, and under a body scaled by 3 the shape
            // sits at 12.
            position = bodyT.lossyScale() * p;
            rotation = glm::normalize(r);
            return;
        }
    }
    position = t.TransformPoint(c.center);
    rotation = glm::normalize(t.rotation() * c.ShapeRotation());
}

void PhysicsSystem::SyncBodySettings(Rigidbody& rb) {
    const BodyId id = rb.id_;
    if (rb.mass != rb.pushedMass_) {
        if (MassInRange(rb.mass)) {
            world_.SetMass(id, rb.mass);
        } else {
            Log::Error("Physics: Rigidbody " + NameOf(rb) + ": mass must be above 0 (" + MassRange() + "), got " +
                       std::to_string(rb.mass) + "; the body keeps " + std::to_string(world_.GetMass(id)) + " kg");
        }
        // Recorded for a refused mass too, so one bad value is logged once and not at every sync.
        rb.pushedMass_ = rb.mass;
    }
    if (rb.drag != rb.pushedDrag_) {
        world_.SetLinearDrag(id, rb.drag);
        rb.pushedDrag_ = rb.drag;
    }
    if (rb.angularDrag != rb.pushedAngularDrag_) {
        world_.SetAngularDrag(id, rb.angularDrag);
        rb.pushedAngularDrag_ = rb.angularDrag;
    }
    if (rb.constraints().flags != rb.pushedFreeze_) {
        world_.SetFreeze(id, rb.constraints().flags);
        rb.pushedFreeze_ = rb.constraints().flags;
    }
    if (rb.centerOfMass != rb.pushedCenterOfMass_) {
        world_.SetCenterOfMass(id, rb.centerOfMass);
        rb.pushedCenterOfMass_ = rb.centerOfMass;
    }
    if (rb.isKinematic != rb.pushedKinematic_) {
        world_.SetKinematic(id, rb.isKinematic);
        if (!rb.isKinematic) {
            // The speed of the last scripted move is not the body's own.
            world_.SetLinearVelocity(id, Vector3(0.0f));
            world_.SetAngularVelocity(id, Vector3(0.0f));
        }
        rb.pushedKinematic_ = rb.isKinematic;
    }
    if (rb.useGravity != rb.pushedGravity_) {
        ApplyGravityFlag(world_.NativeBody(id), rb.useGravity, world_.NativeWorld().getGravity());
        // A sleeping body is not simulated, so without this it would stay where it is despite the
        // new setting.
        world_.WakeUp(id);
        rb.pushedGravity_ = rb.useGravity;
    }
}

void PhysicsSystem::SyncBody(Rigidbody& rb) {
    const Transform& t = rb.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    // Exact comparison works here because WriteBack stores the pose as read back from the
    // transform, rounding included.
    if (p == rb.lastPosition_ && q == rb.lastRotation_) return;
    // SyncTransforms pushes written settings before poses, so a body just made kinematic is
    // already swept here and not teleported.
    if (world_.IsKinematic(rb.id_)) {
        world_.MoveKinematic(rb.id_, p, q);
    } else {
        world_.SetPose(rb.id_, p, q);
    }
    rb.lastPosition_ = p;
    rb.lastRotation_ = q;
}

void PhysicsSystem::SyncCollider(Collider& c, bool checkOwner) {
    Rigidbody* wanted = c.body_;
    if (checkOwner) {
        // Re-parented under another body (or out from under one): register anew.
        Rigidbody* owner = nullptr;
        for (const Transform* t = &c.transform(); t && !owner; t = t->parent())
            owner = t->gameObject().GetComponent<Rigidbody>();
        // A disabled owner counts as none. One that is enabled but has no slot yet sends the
        // collider through Register, which creates the body.
        wanted = owner && owner->isActiveAndEnabled() && owner->slot_ >= 0 ? owner : nullptr;
        if (wanted != c.body_ || (owner && owner->isActiveAndEnabled() && owner->slot_ < 0)) {
            Unregister(c);
            Register(c);
            return;
        }
    }
    ShapeDesc shape;
    c.MakeShape(world_, AbsScale(c.transform()), shape);
    const int layer = c.gameObject().layer;
    // There is no handle to change in place, so a retry means registering anew. With shape and
    // layer unchanged it is skipped, as it would only repeat the attempt and its error.
    if (c.refused_) {
        if (SameShape(shape, c.shape_) && layer == c.pushedLayer_) return;
        Unregister(c);
        RegisterOn(c, wanted);
        return;
    }
    if (layer != c.pushedLayer_) {
        world_.SetColliderLayer(c.id_, layer);
        c.pushedLayer_ = layer;
    }
    if (c.isTrigger != c.pushedTrigger_) {
        world_.SetColliderTrigger(c.id_, c.isTrigger);
        c.pushedTrigger_ = c.isTrigger;
    }
    if (!SameShape(shape, c.shape_)) {
        world_.SetColliderShape(c.id_, shape);
        c.shape_ = shape;
    }
    Vector3 p;
    Quaternion q;
    ColliderPose(c, p, q);
    if (p != c.pushedPosition_ || q != c.pushedRotation_) {
        world_.SetColliderLocalPose(c.id_, p, q);
        c.pushedPosition_ = p;
        c.pushedRotation_ = q;
    }
}

void PhysicsSystem::VisitChanged(Transform& changed) {
    // The subtree is walked with walk_ as a stack, because the pose of a collider depends on the
    // transforms above it.
    walk_.clear();
    walk_.push_back(&changed);
    while (!walk_.empty()) {
        Transform* t = walk_.back();
        walk_.pop_back();
        GameObject& o = t->gameObject();
        // Below a body everything sits in the body's own space: a move or turn
        // of the body (or above it) changes none of it, only a new scale does.
        // Changes inside the body's subtree are listed on their own.
        if (Rigidbody* rb = o.GetComponent<Rigidbody>(); rb && rb->slot_ >= 0) {
            const Vector3 scale = t->lossyScale();
            if (scale == rb->pushedScale_) continue;
            rb->pushedScale_ = scale;
        }
        found_.clear();
        o.AppendComponents<Collider>(found_);
        for (Collider* c : found_) {
            // The stamp keeps a collider from being listed twice when both its own transform and a
            // parent have changed.
            if (c->slot_ < 0 || c->visited_ == visitStamp_) continue;
            c->visited_ = visitStamp_;
            toSync_.push_back(c);
        }
        for (Transform* child : t->children()) walk_.push_back(child);
    }
}
// The body may stay in writtenBodies_ after this; the next sync then compares it again and finds
// nothing left to push.
void PhysicsSystem::Prepare(Rigidbody& rb) {
    Flush();
    if (rb.slot_ >= 0) SyncBodySettings(rb);
}

void PhysicsSystem::SyncTransforms() {
    ProfileScope profile(owner_ && owner_->profile().enabled() ? &owner_->profile() : nullptr,
                         ProfileSection::PhysicsSync);
    Flush();
    for (size_t i = 0; i < writtenBodies_.size(); ++i) {
        Rigidbody* rb = writtenBodies_[i];
        rb->written_ = false;
        if (rb->slot_ >= 0) SyncBodySettings(*rb);
    }
    writtenBodies_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
    // When the 32-bit stamp wraps to 0, marks from long ago could match new stamps. The registered
    // colliders are therefore reset and counting resumes at 1.
    if (++visitStamp_ == 0) {
        for (Collider* c : colliders_) c->visited_ = 0;
        visitStamp_ = 1;
    }
    // Colliders under a changed transform are posed again (and may have
    // moved under another body); then those whose editor values were written.
    toSync_.clear();
    TransformChanges* changes = owner_ && watcher_ >= 0 ? &owner_->transformChanges() : nullptr;
    if (changes) {
        changes->Take(watcher_, changed_);
        for (Transform* t : changed_) VisitChanged(*t);
    } else {
        // No list to go by (made outside a world, or all watchers taken): every collider.
        for (Collider* c : colliders_) {
            c->visited_ = visitStamp_;
            toSync_.push_back(c);
        }
    }
    // Entries below this index came from the transform pass and get the owner check. Later ones
    // had only values or a layer written, which cannot change their body. With 3 moved and 2
    // written, indices 0 to 2 are checked.
    const size_t moved = toSync_.size();
    auto add = [&](Collider* c) {
        if (c->slot_ < 0 || c->visited_ == visitStamp_) return;
        c->visited_ = visitStamp_;
        toSync_.push_back(c);
    };
    for (Collider* c : writtenColliders_) {
        c->written_ = false;
        add(c);
    }
    writtenColliders_.clear();
    // A layer write moves nothing and names no collider: compare them all, once.
    if (changes && changes->layerWrites() != layerWrites_) {
        layerWrites_ = changes->layerWrites();
        for (Collider* c : colliders_)
            if (c->gameObject().layer != c->pushedLayer_) add(c);
    }
    // Syncing may register a collider anew, which reorders colliders_: hence the list.
    for (size_t i = 0; i < toSync_.size(); ++i)
        if (toSync_[i]->slot_ >= 0) SyncCollider(*toSync_[i], i < moved);
    // Takes in what was enabled during the sync, for example by a bodyCreated handler, so that it
    // takes part in the coming step.
    Flush();
}

// [Step]

void PhysicsSystem::FixedStep(double dt) {
    SyncTransforms();
    // Read now because contacts change the velocities during the step.
    for (Rigidbody* rb : bodies_) rb->velocityBeforeStep_ = world_.GetLinearVelocity(rb->id_);
    world_.Step(float(dt));
    // A kinematic body moves during the step with the speed of its move.
    for (Rigidbody* rb : bodies_)
        if (world_.IsKinematic(rb->id_)) rb->velocityBeforeStep_ = world_.GetLinearVelocity(rb->id_);
    // Goes before Dispatch so that event handlers find the transforms where the step left them.
    WriteBack();
    Dispatch();
}

void PhysicsSystem::WriteBack() {
    writeOrder_.clear();
    for (Rigidbody* rb : bodies_) {
        if (world_.GetBodyType(rb->id_) != BodyType::Dynamic || world_.IsSleeping(rb->id_)) continue;
        // Counts the parents: 0 for a root, 1 for its child, 2 for a grandchild. If a child were
        // written first, writing its parent would carry it off its pose.
        int depth = 0;
        for (const Transform* t = rb->transform().parent(); t; t = t->parent()) ++depth;
        writeOrder_.emplace_back(depth, rb);
    }
    // Parents first: writing a parent moves its children with it.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    TransformChanges* changes = owner_ && watcher_ >= 0 ? &owner_->transformChanges() : nullptr;
    for (auto& [depth, rb] : writeOrder_) {
        Transform& t = rb->transform();
        // The colliders of the body sit in its own space: what the step moved
        // needs no sync, unless the game moved it too.
        const bool listed = changes && changes->IsListed(watcher_, t);
        t.SetPositionAndRotation(world_.GetPosition(rb->id_), world_.GetRotation(rb->id_));
        if (changes && !listed) changes->Unlist(watcher_, t);
    }
    // Only bodies written above get a new last pose. A kinematic or sleeping body below a moved
    // parent keeps the old one, so the next SyncBody sees the difference and pushes the move its
    // parent gave it.
    for (auto& [depth, rb] : writeOrder_) {
        rb->lastPosition_ = rb->transform().position();
        rb->lastRotation_ = rb->transform().rotation();
    }
}

}  // namespace korveld
