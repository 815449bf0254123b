/*
 * Keeps three views of the physics world in agreement: the body and collider slots, Bullet's
 * objects, and the grids that answer queries. A solid collider on a body becomes a child of that
 * body's compound shape, a solid one without a body gets its own collision object, and triggers
 * live in the grids alone. SyncCollider files one collider after a change, RebuildBody makes a
 * body's Bullet side anew, and SyncBodyColliders moves grid entries after a body has moved. During
 * a step, DynamicsWorld calls back into WorldState once Bullet has integrated the bodies.
 * MakeShape stamps each shape with its slot and its WorldState, which the layer filter and the
 * contact events read back.
 */
#include "engine/physics/detail/WorldState.h"

#include "engine/base/Log.h"
#include "engine/physics/detail/BulletConvert.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace korveld::physics {
namespace {

// Bullet asks this before testing two children of compound shapes against
// each other; a body's colliders may sit on different layers, which the
// broadphase (one filter per body) cannot tell apart.
bool ChildShapesMayCollide(const btCollisionShape* a, const btCollisionShape* b) {
    // Bullet's callback is global and carries no context, so the world is found through the
    // pointer MakeShape put on the shape. Shapes without it, or from two different worlds, are not
    // filtered.
    const auto* state = static_cast<const WorldState*>(a->getUserPointer());
    if (state == nullptr || state != b->getUserPointer()) return true;
    return state->LayersCollide(state->colliders[a->getUserIndex()].desc.layer,
                                state->colliders[b->getUserIndex()].desc.layer);
}

// Bullet keeps (1 - damping)^dt of the velocity over a step, so this value leaves e^(-drag * dt)
// whatever the step length. A drag of 1 gives a damping of 0.632, and 0.368 of the speed is left
// after one second.
float DampingOf(float drag) { return 1.0f - std::exp(-drag); }

template <typename Id>
std::string Describe(Id id) {
    return id.IsNull() ? std::string("null handle")
                       : "handle " + std::to_string(id.index) + "#" + std::to_string(id.generation);
}

// Half the largest shape.
constexpr float kMaxHalfSize = bounds::kMaxSize * 0.5f;
// Contact manifolds and pair algorithms kept in a pool each before the
// dispatcher allocates.
constexpr int kContactPool = 512;

}  // namespace

// With its six significant digits, %g needs far fewer than 32 characters for any float.
std::string Describe(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

std::string Describe(glm::vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return text;
}

// Refreshes the bounds of awake dynamic bodies only. Kinematic ones are refreshed by
// RefreshKinematicBoundsNearDynamic, and colliders without a body by SyncCollider, so whatever
// moves an object in another way must update its bounds itself.
void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isStaticOrKinematicObject() && body->isActive()) updateSingleAabb(body);
    }
}

// Lets Bullet derive each kinematic body's velocity from how far it moved since the last step;
// contacts need it to push dynamic bodies along.
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING) {
            body->saveKinematicState(timeStep);
        }
    }
}

// The grid follows right after Bullet has moved the bodies, so that what runs later in the step
// finds the colliders at their new places.
void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    if (state) state->SyncMovedBodies();
}

void WorldState::SyncMovedBodies() {
    // The flag makes repeated calls in one step free. It has to be cleared before the next step,
    // or that step's movement would not reach the grid.
    if (movedBodiesSynced) return;
    movedBodiesSynced = true;
    for (uint32_t slot : dynamicBodies) {
        // The slots in this list are kept by RebuildBody, which adds a body when it is dynamic and
        // takes it out otherwise.
        BodySlot& b = bodies[slot];
        // A body that fell asleep this step still moved during it.
        if (b.awakeBeforeStep || b.body->isActive()) SyncBodyColliders(b);
    }
}

WorldState::WorldState(float cellSize) : standingTriggers(cellSize), grid(cellSize) {
    // Bullet's default pools hold 4,096 contact manifolds and 4,096 pair
    // algorithms and write every element when made (about 5 MB of fresh pages,
    // a quarter of a level's first frame). A level keeps a few hundred pairs
    // at most; past the pools the dispatcher allocates, so nothing is lost.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<LayeredBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
    world->setForceUpdateAllAabbs(false);
    world->state = this;
    // At the start every layer collides with every other.
    std::fill(std::begin(layerMatrix), std::end(layerMatrix), kAllLayers);
    // Both are global to Bullet: the first serves a compound against a plain shape, the second two
    // compounds. Another WorldState sets the same function again, which changes nothing.
    gCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
}

// Bullet holds plain pointers to objects that the slots own, so they leave the world before the
// slots are cleared. The meshes go after the colliders whose shapes wrap them, and the world goes
// while the dispatcher, broadphase and solver it uses still exist.
WorldState::~WorldState() {
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    // Removal shrinks the array; walking from the end keeps the indices still to visit valid.
    for (int i = objects.size() - 1; i >= 0; --i) world->removeCollisionObject(objects[i]);
    colliders.clear();
    bodies.clear();
    meshes.clear();
    world.reset();
}

// A handle fits only while its generation equals the slot's, so one kept from an earlier user of
// the slot finds nothing: handle 3#1 fails once slot 3 is at generation 2. A failure is logged
// under the operation's name and gives nullptr, which callers must check.
BodySlot* WorldState::FindBody(BodyId id, std::string_view operation) {
    if (!id.IsNull() && id.index < bodies.size() && bodies[id.index].live &&
        bodies[id.index].generation == id.generation) {
        return &bodies[id.index];
    }
    Log::Error("Physics: " + std::string(operation) + ": no body with " + Describe(id));
    return nullptr;
}

// Shares the lookup above, which changes nothing in the state.
const BodySlot* WorldState::FindBody(BodyId id, std::string_view operation) const {
    return const_cast<WorldState*>(this)->FindBody(id, operation);
}

// Follows the same rule as FindBody, for collider slots.
ColliderSlot* WorldState::FindCollider(ColliderId id, std::string_view operation) {
    if (!id.IsNull() && id.index < colliders.size() && colliders[id.index].live &&
        colliders[id.index].generation == id.generation) {
        return &colliders[id.index];
    }
    Log::Error("Physics: " + std::string(operation) + ": no collider with " + Describe(id));
    return nullptr;
}

const ColliderSlot* WorldState::FindCollider(ColliderId id, std::string_view operation) const {
    return const_cast<WorldState*>(this)->FindCollider(id, operation);
}

// Joins the matrix rows of all the given layers: rows 0011 and 0100 give 0111. For a body with
// colliders on several layers this lets through more than a single collider may touch, and
// ChildShapesMayCollide then sorts out the pairs of children.
uint32_t WorldState::CollidesWithMask(uint32_t layerBits) const {
    uint32_t mask = 0;
    for (int i = 0; i < kLayerCount; ++i) {
        if (layerBits & LayerBit(i)) mask |= layerMatrix[i];
    }
    return mask;
}

// Bullet places a body by its centre of mass, the callers by its own origin, so the turned offset
// is taken off here and put back in SetBodyPose. With an offset of (0, 1, 0), no rotation and
// Bullet's origin at (5, 3, 0), the pose is at (5, 2, 0).
btTransform WorldState::BodyPose(const BodySlot& body) const {
    const btTransform& t = body.body->getWorldTransform();
    return btTransform(t.getBasis(), t.getOrigin() - t.getBasis() * ToBt(body.centerOfMass));
}

void WorldState::SetBodyPose(BodySlot& body, const btTransform& pose, bool teleport) {
    btRigidBody* rb = body.body.get();
    const btTransform t(pose.getBasis(), pose.getOrigin() + pose.getBasis() * ToBt(body.centerOfMass));
    rb->setWorldTransform(t);
    // Bullet takes a kinematic body's velocity from the distance between these two transforms.
    // Setting both makes the jump count as no movement; without a teleport the difference becomes
    // the velocity.
    if (teleport) rb->setInterpolationWorldTransform(t);
    // Setting a transform does not wake a sleeping body, which would then hang at its new place.
    if (body.type == BodyType::Dynamic) rb->activate(true);
    if (rb->getBroadphaseHandle() != nullptr) {
        // A kinematic body's broadphase bounds only matter to a dynamic body
        // near it (the grid answers every query): they are brought up to date
        // before a step that has one within reach.
        if (body.type == BodyType::Kinematic) {
            body.boundsStale = true;
        } else {
            world->updateSingleAabb(rb);
        }
    }
    // Queries see the new pose at once, without waiting for a step.
    SyncBodyColliders(body);
}

// Looks around each dynamic body in the grid and updates the broadphase bounds of the stale
// kinematic bodies found there. It relies on the grid being current, which SetBodyPose sees to.
// Bodies out of reach stay stale until something dynamic comes near.
void WorldState::RefreshKinematicBoundsNearDynamic(float dt) {
    for (uint32_t slot : dynamicBodies) {
        const btRigidBody* rb = bodies[slot].body.get();
        const btBroadphaseProxy* proxy = rb->getBroadphaseHandle();
        if (proxy == nullptr) continue;
        // Room for the dynamic body's own travel in the step (twice over) and
        // Bullet's contact threshold, with a metre to spare.
        const float reach = 1.0f + 2.0f * rb->getLinearVelocity().length() * dt;
        // At 10 m/s and a step of 0.02 s, reach is 1 + 2 * 10 * 0.02 = 1.4 m on each side.
        Aabb box{ToGlm(proxy->m_aabbMin) - glm::vec3(reach), ToGlm(proxy->m_aabbMax) + glm::vec3(reach)};
        // One NaN or infinite component spoils the whole sum, so a single test keeps a broken box
        // away from the grid.
        if (!std::isfinite(box.min.x + box.min.y + box.min.z + box.max.x + box.max.y + box.max.z)) continue;
        scratchEntries.clear();
        grid.CandidatesInBounds(box, scratchEntries);
        for (uint32_t entry : scratchEntries) {
            const ColliderSlot& c = colliders[grid.EntryOwner(entry)];
            if (c.desc.body.IsNull()) continue;
            BodySlot& near = bodies[c.desc.body.index];
            if (!near.boundsStale) continue;
            // Cleared first, so that a body with several colliders in reach is refreshed once.
            near.boundsStale = false;
            if (near.live && near.body->getBroadphaseHandle() != nullptr) world->updateSingleAabb(near.body.get());
        }
    }
}

// A collider's described position is relative to its body's pose, or already in world space when
// it has no body.
btTransform WorldState::ColliderWorldTransform(const ColliderSlot& c) const {
    const btTransform local = ToBt(c.desc.position, c.desc.rotation);
    if (c.desc.body.IsNull()) return local;
    return BodyPose(bodies[c.desc.body.index]) * local;
}

QueryShape WorldState::WorldShape(const ColliderSlot& c) const { return ShapeAt(c, ColliderWorldTransform(c)); }

QueryShape WorldState::ShapeAt(const ColliderSlot& c, const btTransform& t) const {
    QueryShape s;
    s.type = c.desc.shape.type;
    s.center = ToGlm(t.getOrigin());
    const btMatrix3x3& m = t.getBasis();
    s.axes = glm::mat3(ToGlm(m.getColumn(0)), ToGlm(m.getColumn(1)), ToGlm(m.getColumn(2)));
    s.halfExtents = c.desc.shape.halfExtents;
    s.radius = c.desc.shape.radius;
    // The described height includes both caps: height 1.8 and radius 0.3 give 0.9 - 0.3 = 0.6. A
    // height below two radii would go negative and is held at 0, which leaves a sphere. MakeShape
    // applies the same rule, so queries and contacts agree.
    s.halfSegment = std::max(0.0f, c.desc.shape.height * 0.5f - c.desc.shape.radius);
    // This is the collider's own wrapper, which already carries the mesh scale, so the axes stay a
    // pure rotation.
    s.mesh = c.desc.shape.type == ShapeType::TriangleMesh ? c.shape.get() : nullptr;
    return s;
}

bool WorldState::HasMovingBody(const ColliderSlot& c) const {
    return !c.desc.body.IsNull() && bodies[c.desc.body.index].type != BodyType::Static;
}

// Checks a description before a shape is made from it, logging the first reason for refusal.
// MakeShape does not repeat these checks.
bool WorldState::ValidShape(const ShapeDesc& shape, std::string_view operation) const {
    auto fail = [&](const std::string& why) {
        Log::Error("Physics: " + std::string(operation) + ": " + why);
        return false;
    };
    switch (shape.type) {
        case ShapeType::Box:
            // Written as !(x > 0) so that NaN, for which every comparison is false, is refused
            // too.
            if (!(shape.halfExtents.x > 0 && shape.halfExtents.y > 0 && shape.halfExtents.z > 0) ||
                !std::isfinite(shape.halfExtents.x + shape.halfExtents.y + shape.halfExtents.z)) {
                return fail("box half extents must be positive");
            }
            if (!bounds::Within(shape.halfExtents, kMaxHalfSize)) {
                return fail("box half extents " + Describe(shape.halfExtents) + " are beyond " +
                            Describe(kMaxHalfSize) + " m");
            }
            return true;
        case ShapeType::Sphere:
        case ShapeType::Capsule:
            if (!(shape.radius > 0) || !std::isfinite(shape.radius)) return fail("radius must be positive");
            if (shape.radius > kMaxHalfSize) {
                return fail("radius " + Describe(shape.radius) + " is beyond " + Describe(kMaxHalfSize) + " m");
            }
            if (shape.type == ShapeType::Capsule && (!(shape.height > 0) || !std::isfinite(shape.height))) {
                return fail("capsule height must be positive");
            }
            if (shape.type == ShapeType::Capsule && shape.height > bounds::kMaxSize) {
                return fail("capsule height " + Describe(shape.height) + " is beyond " + Describe(bounds::kMaxSize) +
                            " m");
            }
            return true;
        case ShapeType::TriangleMesh: {
            const MeshId id = shape.mesh;
            // The slot's data is tested as well as its generation, because a slot without a mesh
            // has nothing to wrap.
            if (id.IsNull() || id.index >= meshes.size() || !meshes[id.index].data ||
                meshes[id.index].generation != id.generation) {
                return fail("no triangle mesh with " + Describe(id));
            }
            const glm::vec3 s = shape.meshScale;
            // Negative factors pass and mirror the mesh; zero would flatten it.
            if (s.x == 0 || s.y == 0 || s.z == 0 || !std::isfinite(s.x + s.y + s.z)) {
                return fail("mesh scale must be finite and non-zero");
            }
            // The largest factor by size stands for all three: a reach of 10 with scale (1, -3, 2)
            // is held against the limit as 30.
            const float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            if (largest > bounds::kMaxScale || meshes[id.index].data->reach * largest > bounds::kMaxCoordinate) {
                return fail("mesh scale " + Describe(s) + " takes the mesh beyond " + Describe(bounds::kMaxCoordinate) +
                            " m");
            }
            return true;
        }
    }
    return fail("unknown shape type");
}

// Expects a description that ValidShape has accepted: the mesh index is used unchecked, and an
// unknown type would leave the shape null. For a mesh, the caller must keep meshOut as long as the
// shape, since the wrapper holds only a plain pointer to the shared mesh.
std::unique_ptr<btCollisionShape> WorldState::MakeShape(const ShapeDesc& d, uint32_t colliderSlot,
                                                        std::shared_ptr<MeshData>& meshOut) const {
    std::unique_ptr<btCollisionShape> shape;
    meshOut.reset();
    switch (d.type) {
        case ShapeType::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
            // Bullet keeps the margin inside the box; it must stay below the
            // smallest half extent or the box turns inside out.
            const float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
            box->setMargin(std::min(box->getMargin(), smallest * 0.5f));
            shape = std::move(box);
            break;
        }
        case ShapeType::Sphere: shape = std::make_unique<btSphereShape>(d.radius); break;
        case ShapeType::Capsule:
            // Bullet counts only the straight part between the cap centres: height 1.8 and radius
            // 0.3 make 1.2, twice the halfSegment of ShapeAt.
            shape = std::make_unique<btCapsuleShape>(d.radius, std::max(0.0f, d.height - 2.0f * d.radius));
            break;
        case ShapeType::TriangleMesh:
            meshOut = meshes[d.mesh.index].data;
            // Each collider wraps the shared mesh so the wrapper can name the collider.
            shape = std::make_unique<btScaledBvhTriangleMeshShape>(meshOut->shape.get(), ToBt(d.meshScale));
            break;
    }
    // The slot lets a contact be traced to its collider and the pointer to its world, so neither
    // may change while the shape exists.
    shape->setUserIndex(int(colliderSlot));
    shape->setUserPointer(const_cast<WorldState*>(this));
    return shape;
}

// Passes drag and frozen axes on to Bullet. RebuildBody calls it after UpdateMass, because
// Bullet's mass setter also touches the factors' effect on the inverse mass.
void WorldState::ApplyMotionSettings(BodySlot& b) {
    btRigidBody* rb = b.body.get();
    rb->setDamping(DampingOf(b.linearDrag), DampingOf(b.angularDrag));
    auto axis = [&](uint8_t flag) { return (b.freeze & flag) ? 0.0f : 1.0f; };
    const btVector3 linear(axis(FreezePositionX), axis(FreezePositionY), axis(FreezePositionZ));
    const btVector3 angular(axis(FreezeRotationX), axis(FreezeRotationY), axis(FreezeRotationZ));
    rb->setLinearFactor(linear);
    rb->setAngularFactor(angular);
    // Bullet filters forces and impulses by the factors, not a velocity already there.
    rb->setLinearVelocity(rb->getLinearVelocity() * linear);
    rb->setAngularVelocity(rb->getAngularVelocity() * angular);
}

// Sets mass, inertia and kind together, as Bullet ties them to each other. Bodies that are not
// dynamic get mass 0, which to Bullet means that forces cannot move them.
void WorldState::UpdateMass(BodySlot& b) {
    btRigidBody* rb = b.body.get();
    const bool dynamic = b.type == BodyType::Dynamic;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        if (b.compound->getNumChildShapes() > 0) {
            b.compound->calculateLocalInertia(b.mass, inertia);
        } else {
            // Zero inertia would keep a body without solid colliders from ever turning. A solid
            // ball has 2/5 * m * r * r, which for r = 0.5 is 0.1 * m.
            inertia.setValue(0.1f * b.mass, 0.1f * b.mass, 0.1f * b.mass);  // a ball of 0.5 m radius
        }
    }
    // setMassProps marks any massless body static; the kind is set after it.
    rb->setMassProps(dynamic ? b.mass : 0.0f, inertia);
    // Both kind flags are cleared first, so a body that changes its type keeps nothing of the old
    // one.
    int flags =
        rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (b.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    rb->updateInertiaTensor();
}

// Makes the compound, mass, kind and filter of a body anew from its slot. The body leaves the
// world first and returns last, because Bullet files it by kind, layers and bounds when it is
// added.
void WorldState::RebuildBody(uint32_t slot) {
    BodySlot& b = bodies[slot];
    btRigidBody* rb = b.body.get();
    if (rb->getBroadphaseHandle() != nullptr) world->removeRigidBody(rb);

    // The false turns off the compound's own bounds tree, so its children are simply gone through
    // in turn.
    auto compound = std::make_unique<btCompoundShape>(false);
    uint32_t layers = 0;
    for (uint32_t c : b.colliders) {
        const ColliderSlot& cs = colliders[c];
        // Triggers and disabled colliders must not push anything, so they stay out of the
        // compound.
        if (!cs.desc.enabled || cs.desc.isTrigger) continue;
        // The compound's origin is the centre of mass, so each child is shifted back by it.
        compound->addChildShape(ToBt(cs.desc.position - b.centerOfMass, cs.desc.rotation), cs.shape.get());
        layers |= LayerBit(cs.desc.layer);
    }
    // The body takes the new compound before the assignment below frees the old one, so it never
    // points to a shape that is gone.
    rb->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    UpdateMass(b);
    ApplyMotionSettings(b);

    // Taken out before the type is looked at, so a slot is listed at most once and a body that is
    // no longer dynamic disappears from the list.
    auto listed = std::find(dynamicBodies.begin(), dynamicBodies.end(), slot);
    if (listed != dynamicBodies.end()) dynamicBodies.erase(listed);
    switch (b.type) {
        case BodyType::Dynamic:
            dynamicBodies.push_back(slot);
            rb->forceActivationState(ACTIVE_TAG);
            rb->activate(true);
            break;
        case BodyType::Kinematic:
            // Moved by the caller every step: it must never fall asleep.
            rb->forceActivationState(DISABLE_DEACTIVATION);
            break;
        case BodyType::Static:
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->forceActivationState(ACTIVE_TAG);
            break;
    }
    // A body without solid colliders has layers 0 and so a mask of 0, and collides with nothing.
    // Adding it computes its bounds afresh, so they are no longer stale.
    world->addRigidBody(rb, int(layers), int(CollidesWithMask(layers)));
    b.boundsStale = false;
}

// The world drops its plain pointer before the object is freed.
void WorldState::RemoveFromBullet(ColliderSlot& c) {
    if (!c.object) return;
    world->removeCollisionObject(c.object.get());
    c.object.reset();
}

// Compares what the collider should be with where it is filed now and changes only the difference,
// so calling it again does no harm. Call it after a change to the slot's enabled state, trigger
// flag or place.
void WorldState::SyncCollider(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    const bool active = c.live && c.desc.enabled;
    const bool onBody = active && c.desc.isTrigger && !c.desc.body.IsNull();
    // listedTrigger mirrors membership in bodyTriggers, so nothing is added twice and the find
    // before the erase always succeeds.
    if (onBody != c.listedTrigger) {
        if (onBody) {
            bodyTriggers.push_back(slot);
        } else {
            bodyTriggers.erase(std::find(bodyTriggers.begin(), bodyTriggers.end(), slot));
        }
        c.listedTrigger = onBody;
    }
    const bool standing = active && c.desc.isTrigger && c.desc.body.IsNull();
    // Done before the early return below, so that a trigger being switched off leaves this grid
    // too.
    if (!standing && c.standingEntry != QueryGrid::kNone) {
        standingTriggers.Remove(c.standingEntry);
        c.standingEntry = QueryGrid::kNone;
    }
    if (!active) {
        if (c.gridEntry != QueryGrid::kNone) grid.Remove(c.gridEntry);
        c.gridEntry = QueryGrid::kNone;
        RemoveFromBullet(c);
        return;
    }
    const QueryShape shape = WorldShape(c);
    if (c.gridEntry == QueryGrid::kNone) {
        // The layer bit and trigger flag are handed over only here; Update passes just the shape.
        c.gridEntry = grid.Insert(shape, LayerBit(c.desc.layer), c.desc.isTrigger, slot);
    } else {
        grid.Update(c.gridEntry, shape);
    }
    // A collider on a body needs no object of its own: RebuildBody puts the solid ones into the
    // compound.
    if (!c.desc.body.IsNull()) return;
    if (c.desc.isTrigger) {
        if (c.standingEntry == QueryGrid::kNone) {
            c.standingEntry = standingTriggers.Insert(shape, LayerBit(c.desc.layer), true, slot);
        } else {
            standingTriggers.Update(c.standingEntry, shape);
        }
        // A collider that was solid before still has an object, which would go on causing
        // contacts.
        RemoveFromBullet(c);
        return;
    }
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setWorldTransform(ColliderWorldTransform(c));
        c.object->setUserIndex(int(slot));
        // This mark says that the user index is a collider slot and not a body slot; contact
        // events rely on it.
        c.object->setUserIndex2(kColliderObject);
        const uint32_t bit = LayerBit(c.desc.layer);
        world->addCollisionObject(c.object.get(), int(bit), int(CollidesWithMask(bit)));
    } else {
        c.object->setWorldTransform(ColliderWorldTransform(c));
        // DynamicsWorld::updateAabbs visits rigid bodies only, so a moved object of this kind has
        // to be refreshed here.
        world->updateSingleAabb(c.object.get());
    }
}

void WorldState::SyncBodyColliders(const BodySlot& body) {
    if (body.colliders.empty()) return;
    const btTransform pose = BodyPose(body);  // once for all its colliders
    for (uint32_t c : body.colliders) {
        ColliderSlot& cs = colliders[c];
        // Disabled colliders have no entry. The standing triggers' grid needs no update, as it
        // holds only colliders without a body.
        if (cs.gridEntry != QueryGrid::kNone)
            grid.Update(cs.gridEntry, ShapeAt(cs, pose * ToBt(cs.desc.position, cs.desc.rotation)));
    }
}

// Reports as ended all that a collider takes part in, for when it stops taking part: what it holds
// as a trigger, the triggers that hold it, and its contacts. Call it while the slot still has its
// generation and user value, since the events carry both.
void WorldState::EndEventsOf(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    const ColliderId id = ColliderHandle(slot);
    for (uint32_t other : c.inside) {
        events.triggerLeft.push_back(
            TriggerEvent{id, ColliderHandle(other), c.desc.userValue, colliders[other].desc.userValue});
    }
    c.inside.clear();
    auto leave = [&](uint32_t t) {
        ColliderSlot& trigger = colliders[t];
        // The binary search needs the list sorted by slot, the order in which ReportChanges leaves
        // it.
        auto it = std::lower_bound(trigger.inside.begin(), trigger.inside.end(), slot);
        if (it == trigger.inside.end() || *it != slot) return;
        trigger.inside.erase(it);
        events.triggerLeft.push_back(TriggerEvent{ColliderHandle(t), id, trigger.desc.userValue, c.desc.userValue});
    };
    for (uint32_t t : bodyTriggers) leave(t);
    // Standing triggers outside this list hold nothing, so they need no look. One emptied here
    // stays listed until the next trigger pass builds the list again.
    for (uint32_t t : occupiedStanding) leave(t);
    for (auto it = touching.begin(); it != touching.end();) {
        if (it->second.a.index == slot || it->second.b.index == slot) {
            const TouchingPair& p = it->second;
            events.collisionEnded.push_back(
                CollisionEvent{p.a, p.b, p.userValueA, p.userValueB, p.point, p.normal, 0.0f});
            // The event is made before the erase, which ends the life of the pair p refers to; the
            // returned iterator carries the loop on.
            it = touching.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace korveld::physics
