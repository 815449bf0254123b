// PhysicsWorld: bodies, their kind, pose, velocities, mass settings and forces.
#include "engine/base/Log.h"
#include "engine/base/WorldBounds.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/WorldState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korveld {

using namespace physics;

namespace {

using bounds::Finite;

// Accepts a pose only when every part is finite, the rotation can be normalized and the position
// lies within the world limit. Callers run it before they change anything, so a refused pose
// leaves the body as it was.
bool ValidPose(glm::vec3 position, glm::quat rotation, std::string_view operation) {
    // One sum tests all four rotation components, because a NaN or an infinity in any of them
    // makes the total non-finite, and opposite infinities add up to NaN. The length floor keeps
    // the later glm::normalize from dividing by a value close to zero.
    if (Finite(position) && std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w) &&
        glm::length(rotation) > 1e-6f) {
        if (bounds::Within(position, bounds::kMaxCoordinate)) return true;
        Log::Error("Physics: " + std::string(operation) + ": position " + Describe(position) + " is beyond " +
                   Describe(bounds::kMaxCoordinate) + " m of the origin; refused");
        return false;
    }
    Log::Error("Physics: " + std::string(operation) + ": pose must be finite with a non-zero rotation");
    return false;
}

// The limit here is kMaxSize and not kMaxCoordinate, since the point is an offset from the body
// and not a place in the world.
bool ValidCenterOfMass(glm::vec3 point, std::string_view operation) {
    if (Finite(point) && bounds::Within(point, bounds::kMaxSize)) return true;
    Log::Error("Physics: " + std::string(operation) + ": centre of mass must be finite and within " +
               Describe(bounds::kMaxSize) + " m of the body, got " + Describe(point));
    return false;
}

using bounds::MassInRange;

// Forces, torques and impulses: a non-finite one would turn the body's state into NaN.
bool FiniteOrRefused(glm::vec3 v, std::string_view operation) {
    if (Finite(v)) return true;
    Log::Warning("Physics: " + std::string(operation) + ": the value must be finite; ignored");
    return false;
}

// Looks through every attached collider, including disabled ones and triggers. A disabled mesh
// therefore also stops a body from becoming dynamic, which matters because SetColliderEnabled does
// not check for meshes when it turns one back on.
bool HasMesh(const WorldState& s, const BodySlot& b) {
    return std::any_of(b.colliders.begin(), b.colliders.end(),
                       [&](uint32_t c) { return s.colliders[c].desc.shape.type == ShapeType::TriangleMesh; });
}

const char* TypeName(BodyType t) {
    switch (t) {
        case BodyType::Static: return "static";
        case BodyType::Kinematic: return "kinematic";
        case BodyType::Dynamic: return "dynamic";
    }
    // Reached only by a value outside the enum; the switch has no default.
    return "?";
}

}  // namespace

// [Bodies]

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    WorldState& s = *state_;
    // Both checks come before a slot is taken, so a refused description leaves the free list and
    // the slots untouched and the caller gets a default BodyId.
    if (!ValidPose(desc.position, desc.rotation, "CreateBody") || !ValidCenterOfMass(desc.centerOfMass, "CreateBody"))
        return {};
    uint32_t slot;
    // The most recently freed slot is reused first. It still has the generation that DestroyBody
    // raised: if body {5, 2} was destroyed, slot 5 comes back as {5, 3} and the old id no longer
    // matches.
    if (!s.freeBodies.empty()) {
        slot = s.freeBodies.back();
        s.freeBodies.pop_back();
    } else {
        slot = uint32_t(s.bodies.size());
        s.bodies.emplace_back();
    }
    // Taken only after the container has grown, so that growth cannot leave this reference
    // dangling.
    BodySlot& b = s.bodies[slot];
    b.live = true;
    b.type = desc.type;
    // The stored mass is always positive and finite, whatever the kind of body, so a later switch
    // to Dynamic finds a usable value. Zero, negative and non-finite input leaves this 1 kg in
    // place, and only a dynamic body gets a warning, as the others do not depend on it yet.
    b.mass = 1.0f;
    if (desc.mass > 0.0f && std::isfinite(desc.mass)) {
        // A positive mass outside the range is moved to the nearest limit and reported, whereas
        // SetMass refuses such a value and keeps the old one.
        b.mass = std::clamp(desc.mass, bounds::kMinMass, bounds::kMaxMass);
        if (b.mass != desc.mass)
            Log::Error("Physics: CreateBody: mass " + Describe(desc.mass) + " kg is outside " +
                       Describe(bounds::kMinMass) + " to " + Describe(bounds::kMaxMass) + " kg; using " +
                       Describe(b.mass) + " kg");
    } else if (desc.type == BodyType::Dynamic) {
        Log::Warning("Physics: CreateBody: mass must be positive, got " + std::to_string(desc.mass) + "; using 1 kg");
    }
    // A NaN drag also ends as 0, because std::max returns its first argument when the comparison
    // fails. The warning below does not fire for it, since NaN < 0 is false.
    b.linearDrag = std::max(0.0f, desc.linearDrag);
    b.angularDrag = std::max(0.0f, desc.angularDrag);
    if (desc.linearDrag < 0.0f || desc.angularDrag < 0.0f) Log::Warning("Physics: CreateBody: drag below 0 taken as 0");
    b.centerOfMass = desc.centerOfMass;
    b.freeze = desc.freeze;
    b.userValue = desc.userValue;
    b.colliders.clear();
    // The body keeps a plain pointer to this compound, so the compound is made first and must live
    // as long as the body. The false turns off the compound's own AABB tree.
    b.compound = std::make_unique<btCompoundShape>(false);
    // Zero mass is what Bullet treats as static, and there is no motion state, so the pose has to
    // be written to the body directly below.
    b.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, b.compound.get()));
    // Code that holds only the Bullet object can get back to the slot through the first index, and
    // the second tells it that the object is a body.
    b.body->setUserIndex(int(slot));
    b.body->setUserIndex2(kBodyObject);
    const glm::quat rotation = glm::normalize(desc.rotation);
    // Bullet places a body by its centre of mass, so the rotated offset is added to the position.
    // With position (10, 0, 0), centre of mass (0, 1, 0) and a quarter turn about Z, the offset
    // becomes (-1, 0, 0) and the Bullet origin (9, 0, 0).
    const btTransform t(ToBt(rotation), ToBt(desc.position + rotation * desc.centerOfMass));
    b.body->setWorldTransform(t);
    // Bullet can derive velocity from the gap between this transform and the current one. Setting
    // both alike means that being placed does not count as movement.
    b.body->setInterpolationWorldTransform(t);
    s.RebuildBody(slot);
    return BodyId{slot, b.generation};
}

// Destroys the body together with all its colliders. The order matters: events end while the
// colliders are still intact, the body leaves the Bullet world, the colliders are released, and
// only then is the body's slot reset and offered for reuse.
void PhysicsWorld::DestroyBody(BodyId id) {
    WorldState& s = *state_;
    BodySlot* b = s.FindBody(id, "DestroyBody");
    if (!b) return;
    // Disabled colliders are skipped because SetColliderEnabled ended their events when it turned
    // them off.
    for (uint32_t c : b->colliders) {
        if (s.colliders[c].desc.enabled) s.EndEventsOf(c);
    }
    // The world holds a plain pointer to the body, so it has to let go before the slot reset below
    // frees the body and its compound.
    s.world->removeRigidBody(b->body.get());
    for (uint32_t c : b->colliders) {
        ColliderSlot& cs = s.colliders[c];
        // Cleared before SyncCollider so that the sync sees a dead collider while its grid entry
        // and shape are still recorded in the slot.
        cs.live = false;
        s.SyncCollider(c);
        // The reset would wipe the generation, so it is saved and raised by one. Ids already
        // handed out for this collider then stop matching, even after the slot is reused.
        const uint32_t generation = cs.generation + 1;
        cs = ColliderSlot{};
        cs.generation = generation;
        s.freeColliders.push_back(c);
    }
    // The list holds slot indices, and one left behind would later point at whichever body reuses
    // the slot. Not finding the index is normal for a body that was not dynamic.
    auto listed = std::find(s.dynamicBodies.begin(), s.dynamicBodies.end(), id.index);
    if (listed != s.dynamicBodies.end()) s.dynamicBodies.erase(listed);
    *b = BodySlot{};
    // The reset cleared the generation too, so it is restored from the id, one higher, before the
    // slot goes on the free list.
    b->generation = id.generation + 1;
    s.freeBodies.push_back(id.index);
}

// The index is checked before the slot is read. Both remaining tests are needed: a freed slot
// already has its next generation, so only the live flag rejects an id that happens to carry that
// number.
bool PhysicsWorld::IsValid(BodyId id) const {
    const WorldState& s = *state_;
    return !id.IsNull() && id.index < s.bodies.size() && s.bodies[id.index].live &&
           s.bodies[id.index].generation == id.generation;
}

BodyType PhysicsWorld::GetBodyType(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetBodyType");
    // An unknown id reads as Static, so this result alone does not show that the body exists;
    // IsValid does.
    return b ? b->type : BodyType::Static;
}

void PhysicsWorld::SetBodyType(BodyId id, BodyType type) {
    WorldState& s = *state_;
    BodySlot* b = s.FindBody(id, "SetBodyType");
    if (!b || b->type == type) return;
    // Checked before anything changes, so a refused body keeps its kind, velocity and pose.
    // CreateCollider and SetColliderShape hold the other side of this rule.
    if (type == BodyType::Dynamic && HasMesh(s, *b)) {
        Log::Error("Physics: SetBodyType: a body with a triangle mesh collider cannot be dynamic; it stays " +
                   std::string(TypeName(b->type)));
        return;
    }
    // No velocity is derived from where the body was while it had another kind.
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    // Speed left from a dynamic phase is dropped, since a kinematic body moves by the poses it is
    // given.
    if (type == BodyType::Kinematic) {
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // RebuildBody receives only the slot index, so the new kind must be stored before the call.
    b->type = type;
    s.RebuildBody(id.index);
}

// Passing false means Dynamic, not the previous kind: a static body becomes dynamic. With a
// triangle mesh attached, SetBodyType refuses that and the kind stays as it was.
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    SetBodyType(id, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
}

bool PhysicsWorld::IsKinematic(BodyId id) const { return GetBodyType(id) == BodyType::Kinematic; }

glm::vec3 PhysicsWorld::GetPosition(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetPosition");
    // Goes through BodyPose because the origin of the Bullet transform is the centre of mass and
    // not the body's own position.
    return b ? ToGlm(state_->BodyPose(*b).getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::GetRotation(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetRotation");
    // The centre of mass offset shifts only the origin, so the rotation can be read straight from
    // Bullet. The fallback is the identity, as glm takes w first.
    return b ? ToGlm(b->body->getWorldTransform().getRotation()) : glm::quat(1, 0, 0, 0);
}

void PhysicsWorld::SetPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    BodySlot* b = state_->FindBody(id, "SetPose");
    if (!b || !ValidPose(position, rotation, "SetPose")) return;
    // The final true asks for a teleport, in contrast to the movement MoveKinematic requests for a
    // kinematic body.
    state_->SetBodyPose(*b, ToBt(position, glm::normalize(rotation)), true);
}

void PhysicsWorld::MoveKinematic(BodyId id, glm::vec3 position, glm::quat rotation) {
    BodySlot* b = state_->FindBody(id, "MoveKinematic");
    if (!b || !ValidPose(position, rotation, "MoveKinematic")) return;
    if (b->type != BodyType::Kinematic) {
        Log::Warning("Physics: MoveKinematic on a " + std::string(TypeName(b->type)) + " body: teleported instead");
    }
    // Only a kinematic body passes false here and is moved to the pose; any other kind passes true
    // and is teleported, as the warning above says.
    state_->SetBodyPose(*b, ToBt(position, glm::normalize(rotation)), b->type != BodyType::Kinematic);
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetLinearVelocity");
    return b ? ToGlm(b->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
    BodySlot* b = state_->FindBody(id, "SetLinearVelocity");
    if (!b) return;
    if (b->type != BodyType::Dynamic || !Finite(velocity)) {
        Log::Warning("Physics: SetLinearVelocity: only a dynamic body takes a finite velocity; ignored");
        return;
    }
    // The factor works per axis, so an axis with factor 0 gets no speed: (3, 4, 0) with factor (1,
    // 0, 1) becomes (3, 0, 0).
    b->body->setLinearVelocity(ToBt(velocity) * b->body->getLinearFactor());
    // Setting a velocity does not wake a sleeping body in Bullet, so without this call it would
    // stay where it is.
    b->body->activate(true);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetAngularVelocity");
    return b ? ToGlm(b->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
    BodySlot* b = state_->FindBody(id, "SetAngularVelocity");
    if (!b) return;
    if (b->type != BodyType::Dynamic || !Finite(velocity)) {
        Log::Warning("Physics: SetAngularVelocity: only a dynamic body takes a finite velocity; ignored");
        return;
    }
    // Same per-axis rule as for linear velocity: an axis with angular factor 0 cannot be given
    // spin.
    b->body->setAngularVelocity(ToBt(velocity) * b->body->getAngularFactor());
    b->body->activate(true);
}

glm::vec3 PhysicsWorld::GetPointVelocity(BodyId id, glm::vec3 worldPoint) const {
    const BodySlot* b = state_->FindBody(id, "GetPointVelocity");
    if (!b) return glm::vec3(0.0f);
    // Bullet expects the offset from the centre of mass in world axes and returns linear velocity
    // plus spin cross offset. Spin (0, 0, 2) at offset (1, 0, 0) adds (0, 2, 0).
    return ToGlm(b->body->getVelocityInLocalPoint(ToBt(worldPoint) - b->body->getCenterOfMassPosition()));
}

float PhysicsWorld::GetMass(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetMass");
    // This is the mass stored in the slot, so static and kinematic bodies report a positive value
    // as well. Zero means the id was not found.
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodySlot* b = state_->FindBody(id, "SetMass");
    if (!b) return;
    if (!MassInRange(mass)) {
        Log::Error("Physics: SetMass: mass must be positive (" + Describe(bounds::kMinMass) + " to " +
                   Describe(bounds::kMaxMass) + " kg), got " + Describe(mass) + "; the body keeps " +
                   Describe(b->mass) + " kg");
        return;
    }
    b->mass = mass;
    state_->UpdateMass(*b);
}

float PhysicsWorld::GetLinearDrag(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetLinearDrag");
    return b ? b->linearDrag : 0.0f;
}

void PhysicsWorld::SetLinearDrag(BodyId id, float drag) {
    BodySlot* b = state_->FindBody(id, "SetLinearDrag");
    if (!b) return;
    // Written as a negated comparison so that NaN is refused too. A bad value keeps the old drag
    // here, while CreateBody turns a negative one into 0.
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Log::Error("Physics: SetLinearDrag: drag must be 0 or more, got " + std::to_string(drag));
        return;
    }
    b->linearDrag = drag;
    state_->ApplyMotionSettings(*b);
}

float PhysicsWorld::GetAngularDrag(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetAngularDrag");
    return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
    BodySlot* b = state_->FindBody(id, "SetAngularDrag");
    if (!b) return;
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Log::Error("Physics: SetAngularDrag: drag must be 0 or more, got " + std::to_string(drag));
        return;
    }
    b->angularDrag = drag;
    state_->ApplyMotionSettings(*b);
}

uint8_t PhysicsWorld::GetFreeze(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetFreeze");
    return b ? b->freeze : uint8_t(FreezeNone);
}

void PhysicsWorld::SetFreeze(BodyId id, uint8_t freezeFlags) {
    BodySlot* b = state_->FindBody(id, "SetFreeze");
    if (!b) return;
    // Bits outside the position and rotation flags are dropped, so GetFreeze afterwards returns
    // only known flags.
    b->freeze = freezeFlags & (FreezePosition | FreezeRotation);
    state_->ApplyMotionSettings(*b);
    // A sleeping body would otherwise not react when one of its axes is released.
    b->body->activate(true);
}

glm::vec3 PhysicsWorld::GetCenterOfMass(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetCenterOfMass");
    return b ? b->centerOfMass : glm::vec3(0.0f);
}

void PhysicsWorld::SetCenterOfMass(BodyId id, glm::vec3 localPoint) {
    BodySlot* b = state_->FindBody(id, "SetCenterOfMass");
    if (!b) return;
    if (!ValidCenterOfMass(localPoint, "SetCenterOfMass")) return;
    // Read while the old centre of mass is still stored, because BodyPose depends on it. Once the
    // offset has changed, the same Bullet transform would stand for another position.
    const btTransform pose = state_->BodyPose(*b);
    b->centerOfMass = localPoint;
    state_->RebuildBody(id.index);
    // Puts the body's own origin back where it was. For an unrotated body at (10, 0, 0) whose
    // centre moves from zero to (0, 1, 0), the Bullet origin becomes (10, 1, 0) and GetPosition
    // still gives (10, 0, 0).
    state_->SetBodyPose(*b, pose, true);
}

// Forces and impulses move dynamic bodies only; on other kinds they do nothing, by design.
void PhysicsWorld::AddForce(BodyId id, glm::vec3 force) {
    BodySlot* b = state_->FindBody(id, "AddForce");
    // The kind is tested before the value, so a non-finite force on a static or kinematic body is
    // ignored without a warning.
    if (!b || b->type != BodyType::Dynamic || !FiniteOrRefused(force, "AddForce")) return;
    // Bullet adds this to a running total used by the next step, so several calls before a step
    // sum up.
    b->body->applyCentralForce(ToBt(force));
    b->body->activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 worldPoint) {
    BodySlot* b = state_->FindBody(id, "AddForceAtPosition");
    if (!b || b->type != BodyType::Dynamic || !FiniteOrRefused(force, "AddForceAtPosition") ||
        !FiniteOrRefused(worldPoint, "AddForceAtPosition"))
        return;
    // The world point becomes an offset from the centre of mass, which yields the torque offset
    // cross force: (0, 10, 0) applied 2 m along X gives (0, 0, 20).
    b->body->applyForce(ToBt(force), ToBt(worldPoint) - b->body->getCenterOfMassPosition());
    b->body->activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, glm::vec3 torque) {
    BodySlot* b = state_->FindBody(id, "AddTorque");
    if (!b || b->type != BodyType::Dynamic || !FiniteOrRefused(torque, "AddTorque")) return;
    b->body->applyTorque(ToBt(torque));
    b->body->activate(true);
}

void PhysicsWorld::AddImpulse(BodyId id, glm::vec3 impulse) {
    BodySlot* b = state_->FindBody(id, "AddImpulse");
    if (!b || b->type != BodyType::Dynamic || !FiniteOrRefused(impulse, "AddImpulse")) return;
    // Unlike a force, an impulse changes the velocity at once, by impulse divided by mass: 10 on a
    // free 5 kg body adds 2 m/s.
    b->body->applyCentralImpulse(ToBt(impulse));
    b->body->activate(true);
}

void PhysicsWorld::AddImpulseAtPosition(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint) {
    BodySlot* b = state_->FindBody(id, "AddImpulseAtPosition");
    if (!b || b->type != BodyType::Dynamic || !FiniteOrRefused(impulse, "AddImpulseAtPosition") ||
        !FiniteOrRefused(worldPoint, "AddImpulseAtPosition"))
        return;
    // As in AddForceAtPosition, the offset runs from the centre of mass, so a point away from it
    // also changes the spin.
    b->body->applyImpulse(ToBt(impulse), ToBt(worldPoint) - b->body->getCenterOfMassPosition());
    b->body->activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "IsSleeping");
    // Only a body Bullet has really put to sleep counts, not one that merely wants to. Static,
    // kinematic and unknown bodies give false.
    return b && b->type == BodyType::Dynamic && b->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId id) {
    BodySlot* b = state_->FindBody(id, "WakeUp");
    if (b && b->type == BodyType::Dynamic) b->body->activate(true);
}

uint64_t PhysicsWorld::GetBodyUserValue(BodyId id) const {
    const BodySlot* b = state_->FindBody(id, "GetBodyUserValue");
    return b ? b->userValue : 0;
}

void PhysicsWorld::SetBodyUserValue(BodyId id, uint64_t value) {
    if (BodySlot* b = state_->FindBody(id, "SetBodyUserValue")) b->userValue = value;
}

std::vector<ColliderId> PhysicsWorld::GetBodyColliders(BodyId id) const {
    std::vector<ColliderId> out;
    if (const BodySlot* b = state_->FindBody(id, "GetBodyColliders")) {
        // Lists disabled colliders and triggers as well, in the order they were attached, and
        // turns each slot into a full id.
        for (uint32_t c : b->colliders) out.push_back(state_->ColliderHandle(c));
    }
    return out;
}

}  // namespace korveld
