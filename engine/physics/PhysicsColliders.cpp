// PhysicsWorld: colliders, on a body or standing alone, and their settings.
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/WorldState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korveld {

using namespace physics;

namespace {

// Tells whether a collider is part of its body's compound shape: attached, enabled and not a
// trigger. Changes to any other collider leave the compound as it is, so callers use this to skip
// the rebuild.
bool InCompound(const ColliderSlot& c) { return !c.desc.body.IsNull() && c.desc.enabled && !c.desc.isTrigger; }

// The range matters because a layer is turned into one bit of a 32-bit mask.
bool ValidLayer(int layer, std::string_view operation) {
    if (layer >= 0 && layer < kLayerCount) return true;
    Log::Error("Physics: " + std::string(operation) + ": layer must be 0..31, got " + std::to_string(layer));
    return false;
}

bool ValidLocalPose(glm::vec3 p, glm::quat q, std::string_view operation) {
    // Summing the components catches a NaN or an infinity in any of them, and the length test
    // keeps the rotation fit for normalizing.
    if (std::isfinite(p.x + p.y + p.z) && std::isfinite(q.x + q.y + q.z + q.w) && glm::length(q) > 1e-6f) {
        if (bounds::Within(p, bounds::kMaxCoordinate)) return true;
        Log::Error("Physics: " + std::string(operation) + ": position " + Describe(p) + " is beyond " +
                   Describe(bounds::kMaxCoordinate) + " m; refused");
        return false;
    }
    Log::Error("Physics: " + std::string(operation) + ": pose must be finite with a non-zero rotation");
    return false;
}

}  // namespace

// [Colliders]

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
    WorldState& s = *state_;
    // Everything that can fail is tested before a slot is taken, so a refusal leaves no half-made
    // collider behind.
    if (!ValidLayer(desc.layer, "CreateCollider") || !s.ValidShape(desc.shape, "CreateCollider") ||
        !ValidLocalPose(desc.position, desc.rotation, "CreateCollider")) {
        return {};
    }
    BodySlot* body = nullptr;
    if (!desc.body.IsNull()) {
        body = s.FindBody(desc.body, "CreateCollider");
        if (!body) return {};
        // Together with the checks in SetBodyType and SetColliderShape, this keeps triangle meshes
        // off dynamic bodies. It applies to triggers and disabled colliders too.
        if (desc.shape.type == ShapeType::TriangleMesh && body->type == BodyType::Dynamic) {
            Log::Error("Physics: CreateCollider: a triangle mesh cannot go on a dynamic body");
            return {};
        }
    }
    uint32_t slot;
    if (!s.freeColliders.empty()) {
        slot = s.freeColliders.back();
        s.freeColliders.pop_back();
    } else {
        slot = uint32_t(s.colliders.size());
        s.colliders.emplace_back();
    }
    ColliderSlot& c = s.colliders[slot];
    c.live = true;
    c.desc = desc;
    c.desc.rotation = glm::normalize(desc.rotation);
    // Built from the stored copy of the description; the mesh data that goes with the shape is
    // returned through the last argument and kept in the same slot.
    c.shape = s.MakeShape(c.desc.shape, slot, c.mesh);
    if (body) {
        // Listed even when disabled or a trigger, so that DestroyBody releases it and HasMesh sees
        // it. It must be in the list before the rebuild, which is given only the body's index.
        body->colliders.push_back(slot);
        if (InCompound(c)) s.RebuildBody(desc.body.index);
    }
    s.SyncCollider(slot);
    return ColliderId{slot, c.generation};
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    WorldState& s = *state_;
    ColliderSlot* c = s.FindCollider(id, "DestroyCollider");
    if (!c) return;
    // Events end first, while the slot still describes the collider. A disabled one had its events
    // ended when it was turned off.
    if (c->desc.enabled) s.EndEventsOf(id.index);
    const bool inCompound = InCompound(*c);
    c->live = false;
    s.SyncCollider(id.index);
    if (!c->desc.body.IsNull()) {
        auto& list = s.bodies[c->desc.body.index].colliders;
        // Relies on CreateCollider having listed the slot, since erase needs a real element.
        list.erase(std::find(list.begin(), list.end(), id.index));
        // The compound holds plain pointers to its child shapes, so it has to drop this one before
        // the reset below frees it.
        if (inCompound) s.RebuildBody(c->desc.body.index);
    }
    *c = ColliderSlot{};
    // Raised past the destroyed id's generation, so that id stays invalid when the slot is reused.
    c->generation = id.generation + 1;
    s.freeColliders.push_back(id.index);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    const WorldState& s = *state_;
    return !id.IsNull() && id.index < s.colliders.size() && s.colliders[id.index].live &&
           s.colliders[id.index].generation == id.generation;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    WorldState& s = *state_;
    ColliderSlot* c = s.FindCollider(id, "SetColliderEnabled");
    if (!c || c->desc.enabled == enabled) return;
    // Done while the collider still counts as enabled; the destroy paths later skip disabled
    // colliders on the strength of this call.
    if (!enabled) s.EndEventsOf(id.index);
    c->desc.enabled = enabled;
    s.SyncCollider(id.index);
    // InCompound would not do here: after disabling it is already false, yet the rebuild is needed
    // to take the shape out of the compound.
    if (!c->desc.body.IsNull() && !c->desc.isTrigger) s.RebuildBody(c->desc.body.index);
}

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    const ColliderSlot* c = state_->FindCollider(id, "IsColliderEnabled");
    return c && c->desc.enabled;
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    WorldState& s = *state_;
    ColliderSlot* c = s.FindCollider(id, "SetColliderTrigger");
    if (!c || c->desc.isTrigger == isTrigger) return;
    // Remembered because the flag is switched off and on again below. A collider that was disabled
    // all along only has its kind changed.
    const bool enabled = c->desc.enabled;
    if (enabled) {
        s.EndEventsOf(id.index);
        // The grid entry knows its kind: take the collider out and put it back.
        c->desc.enabled = false;
        s.SyncCollider(id.index);
        c->desc.enabled = true;
    }
    c->desc.isTrigger = isTrigger;
    s.SyncCollider(id.index);
    // Needed in both directions: a new trigger has to leave the compound and a former trigger has
    // to join it. InCompound would miss the first case.
    if (!c->desc.body.IsNull() && enabled) s.RebuildBody(c->desc.body.index);
}

bool PhysicsWorld::IsColliderTrigger(ColliderId id) const {
    const ColliderSlot* c = state_->FindCollider(id, "IsColliderTrigger");
    return c && c->desc.isTrigger;
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    WorldState& s = *state_;
    ColliderSlot* c = s.FindCollider(id, "SetColliderLayer");
    if (!c || !ValidLayer(layer, "SetColliderLayer") || c->desc.layer == layer) return;
    c->desc.layer = layer;
    // The grid can change a layer in place, unlike the trigger kind, so the entry stays where it
    // is.
    if (c->gridEntry != QueryGrid::kNone) s.grid.SetLayer(c->gridEntry, LayerBit(layer));
    if (c->object) {
        // The broadphase filter is set when an object enters the Bullet world.
        s.RemoveFromBullet(*c);
        s.SyncCollider(id.index);
    }
    // An attached solid collider collides through its body, so the body is rebuilt to take up the
    // new layer.
    if (InCompound(*c)) s.RebuildBody(c->desc.body.index);
}

int PhysicsWorld::GetColliderLayer(ColliderId id) const {
    const ColliderSlot* c = state_->FindCollider(id, "GetColliderLayer");
    return c ? c->desc.layer : 0;
}

void PhysicsWorld::SetColliderShape(ColliderId id, const ShapeDesc& shape) {
    WorldState& s = *state_;
    ColliderSlot* c = s.FindCollider(id, "SetColliderShape");
    if (!c || !s.ValidShape(shape, "SetColliderShape")) return;
    // The body id is tested for null before its index is used, as a standalone collider has no
    // body slot to look at.
    if (shape.type == ShapeType::TriangleMesh && !c->desc.body.IsNull() &&
        s.bodies[c->desc.body.index].type == BodyType::Dynamic) {
        Log::Error("Physics: SetColliderShape: a triangle mesh cannot go on a dynamic body");
        return;
    }
    // The collider's own Bullet object must not stay in the world while the shape it uses is being
    // replaced.
    s.RemoveFromBullet(*c);
    std::shared_ptr<MeshData> mesh;
    std::unique_ptr<btCollisionShape> old = std::move(c->shape);
    c->shape = s.MakeShape(shape, id.index, mesh);
    c->mesh = std::move(mesh);
    c->desc.shape = shape;
    if (InCompound(*c)) s.RebuildBody(c->desc.body.index);
    s.SyncCollider(id.index);
    // `old` goes last: the previous compound referred to it until the rebuild.
}

ShapeDesc PhysicsWorld::GetColliderShape(ColliderId id) const {
    const ColliderSlot* c = state_->FindCollider(id, "GetColliderShape");
    return c ? c->desc.shape : ShapeDesc{};
}

void PhysicsWorld::SetColliderLocalPose(ColliderId id, glm::vec3 position, glm::quat rotation) {
    WorldState& s = *state_;
    ColliderSlot* c = s.FindCollider(id, "SetColliderLocalPose");
    if (!c || !ValidLocalPose(position, rotation, "SetColliderLocalPose")) return;
    c->desc.position = position;
    c->desc.rotation = glm::normalize(rotation);
    // Only a collider in the compound has its pose built into the body; for triggers, disabled and
    // standalone colliders the sync below is enough.
    if (InCompound(*c)) s.RebuildBody(c->desc.body.index);
    s.SyncCollider(id.index);
}

Aabb PhysicsWorld::GetColliderBounds(ColliderId id) const {
    const WorldState& s = *state_;
    const ColliderSlot* c = s.FindCollider(id, "GetColliderBounds");
    if (!c) return Aabb{};
    // An entry in the grid already has its bounds stored. Without one they are worked out from the
    // collider's shape placed in the world.
    if (c->gridEntry != QueryGrid::kNone) return s.grid.EntryBounds(c->gridEntry);
    return ShapeBounds(s.WorldShape(*c));
}

BodyId PhysicsWorld::GetColliderBody(ColliderId id) const {
    const ColliderSlot* c = state_->FindCollider(id, "GetColliderBody");
    // A default id comes back both for a standalone collider and for an unknown one; IsValid tells
    // them apart.
    return c ? c->desc.body : BodyId{};
}

uint64_t PhysicsWorld::GetColliderUserValue(ColliderId id) const {
    const ColliderSlot* c = state_->FindCollider(id, "GetColliderUserValue");
    return c ? c->desc.userValue : 0;
}

void PhysicsWorld::SetColliderUserValue(ColliderId id, uint64_t value) {
    if (ColliderSlot* c = state_->FindCollider(id, "SetColliderUserValue")) c->desc.userValue = value;
}

}  // namespace korveld
