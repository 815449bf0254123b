// PhysicsWorld: the world as a whole, layers, meshes, the step and native access.
// Bodies, colliders and queries are in the files beside this one.
#include "engine/physics/PhysicsWorld.h"

#include "engine/base/Log.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/WorldState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korveld {

using namespace physics;

// Runs the Bullet world that sits in state_, a WorldState made by the constructor. Gravity, step
// time, layers and mesh data are checked before they are used, and a refused call logs an error
// and changes nothing. Step notes the velocities, lets Bullet advance once and then runs the
// touching and trigger passes, while events gather in state_->events until DrainEvents hands them
// over. Meshes live in reusable slots whose generation tells an old handle from a new one.
PhysicsWorld::PhysicsWorld() : PhysicsWorld(PhysicsSettings{}) {}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) {
    float cell = settings.queryCellSize;
    // Written as a negated comparison so that NaN is caught as well, since every ordering test
    // with NaN is false. isfinite then stops infinity.
    if (!(cell > 0.0f) || !std::isfinite(cell)) {
        Log::Error("Physics: query cell size must be positive; using 16 m");
        cell = 16.0f;
    }
    state_ = std::make_unique<WorldState>(cell);
    SetGravity(settings.gravity);
}

// Defined here because deleting state_ needs the complete WorldState type, which this file
// includes.
PhysicsWorld::~PhysicsWorld() = default;

// [World]

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    // One test covers three components: a NaN or an infinity in one of them makes the sum
    // non-finite, and opposite infinities add up to NaN.
    if (!std::isfinite(gravity.x + gravity.y + gravity.z)) {
        Log::Error("Physics: SetGravity: gravity must be finite");
        return;
    }
    state_->world->setGravity(ToBt(gravity));
}

glm::vec3 PhysicsWorld::GetGravity() const { return ToGlm(state_->world->getGravity()); }

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        Log::Error("Physics: Step: the step must be a positive number of seconds, got " + std::to_string(dt));
        return;
    }
    WorldState& s = *state_;
    for (uint32_t slot : s.dynamicBodies) {
        BodySlot& b = s.bodies[slot];
        // relativeSpeed in a CollisionEvent is the speed before the contact, and the solver
        // changes the velocities during the step, so they are kept beforehand.
        b.velocityBeforeStep = ToGlm(b.body->getLinearVelocity());
        b.awakeBeforeStep = b.body->isActive();
    }
    // One step of exactly dt: no substeps, no interpolation. The moved
    // bodies reach the grid before the actions run (DynamicsWorld), or here.
    s.movedBodiesSynced = false;
    s.RefreshKinematicBoundsNearDynamic(dt);
    s.world->stepSimulation(dt, 0, dt);
    s.SyncMovedBodies();
    s.StepTouching();
    s.StepTriggers();
}

void PhysicsWorld::DrainEvents(PhysicsEvents& out) {
    // Whatever the caller still had in out is lost. The swap then leaves the world with the
    // emptied vectors, whose memory is used again for the next events.
    out.Clear();
    std::swap(out, state_->events);
}

// [Layers]

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Error("Physics: SetLayerCollision: layers are 0..31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    WorldState& s = *state_;
    if (s.LayersCollide(a, b) == collide) return;
    if (collide) {
        // Both rows are written to keep the matrix symmetric: for layers 3 and 5, row 3 gets bit 5
        // (value 32) and row 5 gets bit 3 (value 8).
        s.layerMatrix[a] |= LayerBit(b);
        s.layerMatrix[b] |= LayerBit(a);
    } else {
        s.layerMatrix[a] &= ~LayerBit(b);
        s.layerMatrix[b] &= ~LayerBit(a);
    }
    btCollisionObjectArray& objects = s.world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        // Each proxy holds its own copy of the mask, so a change in the matrix has to be carried
        // to the objects already in the world. Waking them matters too: a body asleep on a floor
        // it no longer collides with would otherwise hang in the air.
        proxy->m_collisionFilterMask = int(s.CollidesWithMask(uint32_t(proxy->m_collisionFilterGroup)));
        objects[i]->activate();
    }
    s.broadphase->RefreshPairs(s.dispatcher.get());
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Error("Physics: GetLayerCollision: layers are 0..31");
        return false;
    }
    return state_->LayersCollide(a, b);
}

// [Meshes]

MeshId PhysicsWorld::CreateTriangleMesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices) {
    if (indices.empty() || indices.size() % 3 != 0) {
        Log::Error("Physics: CreateTriangleMesh: need three indices per triangle, got " +
                   std::to_string(indices.size()));
        return {};
    }
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Error("Physics: CreateTriangleMesh: index " + std::to_string(i) + " is past the " +
                       std::to_string(vertices.size()) + " vertices");
            return {};
        }
    }
    // Bullet keeps raw pointers to the vertex and index arrays and does not copy them. They must
    // be filled before their addresses are taken below, and must live as long as the shape, so all
    // of it sits in one MeshData.
    auto data = std::make_shared<MeshData>();
    data->vertices.reserve(vertices.size() * 3);
    for (const glm::vec3& v : vertices) {
        if (!std::isfinite(v.x + v.y + v.z) || !bounds::Within(v, bounds::kMaxCoordinate)) {
            Log::Error("Physics: CreateTriangleMesh: vertices must be finite and within " +
                       Describe(bounds::kMaxCoordinate) + " m of the origin, got " + Describe(v));
            return {};
        }
        data->vertices.insert(data->vertices.end(), {v.x, v.y, v.z});
        // The largest absolute coordinate so far: a single vertex (1, -4, 2) gives 4.
        data->reach = std::max({data->reach, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    }
    data->indices.assign(indices.begin(), indices.end());
    btIndexedMesh part;
    part.m_numTriangles = int(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->arrays = std::make_unique<btTriangleIndexVertexArray>();
    data->arrays->addIndexedMesh(part, PHY_INTEGER);
    data->shape = std::make_unique<btBvhTriangleMeshShape>(data->arrays.get(), true);

    WorldState& s = *state_;
    uint32_t slot;
    // A reused slot keeps the generation that DestroyTriangleMesh raised. If slot 2 was destroyed
    // at generation 4, the next mesh there is {2, 5}, and the old handle {2, 4} no longer matches.
    if (!s.freeMeshes.empty()) {
        slot = s.freeMeshes.back();
        s.freeMeshes.pop_back();
    } else {
        slot = uint32_t(s.meshes.size());
        s.meshes.emplace_back();
    }
    s.meshes[slot].data = std::move(data);
    return MeshId{slot, s.meshes[slot].generation};
}

void PhysicsWorld::DestroyTriangleMesh(MeshId mesh) {
    WorldState& s = *state_;
    if (mesh.IsNull() || mesh.index >= s.meshes.size() || !s.meshes[mesh.index].data ||
        s.meshes[mesh.index].generation != mesh.generation) {
        Log::Error("Physics: DestroyTriangleMesh: no such mesh");
        return;
    }
    // data is shared, so this drops the slot's reference only; the mesh is freed when the last
    // holder lets go.
    s.meshes[mesh.index].data.reset();
    ++s.meshes[mesh.index].generation;
    s.freeMeshes.push_back(mesh.index);
}

// [Native]

btDiscreteDynamicsWorld& PhysicsWorld::NativeWorld() { return *state_->world; }

btRigidBody* PhysicsWorld::NativeBody(BodyId body) {
    BodySlot* b = state_->FindBody(body, "NativeBody");
    // Null when FindBody finds no such body, so callers must test the pointer, as ApplyGravityFlag
    // does.
    return b ? b->body.get() : nullptr;
}

}  // namespace korveld
