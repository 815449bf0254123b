// The state behind PhysicsWorld: slot tables of bodies, colliders and meshes,
// the Bullet objects they own, the query grid and the event bookkeeping.
// Internal to engine/physics.
//
// Where things live:
//  - solid colliders are in the Bullet world: a body's enabled solid colliders
//    form its compound shape; a solid collider standing alone is a static
//    btCollisionObject of its own;
//  - triggers are never in the Bullet world (so Bullet's own rays and the
//    solver never see them); their overlaps are found by the world after each
//    step from the query grid and exact contact tests;
//  - every enabled collider, solid or trigger, has an entry in the grid;
//  - a trigger standing alone (no body) never moves by itself, and thousands
//    of them may stand along the roads: they also sit in a grid of their own,
//    and each step only the colliders of moving bodies look into it, so pairs
//    of standing things are never tested. Triggers on bodies look for what is
//    in them, as before.
#pragma once

#include "engine/base/WorldBounds.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/LayeredBroadphase.h"
#include "engine/physics/detail/QueryGrid.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korveld::physics {

// Bullet's discrete world, with the per-step walks over every object cut
// down to the bodies that need them: the world refits static and kinematic
// bodies itself when they are moved, so only awake dynamic bodies are refit here.
struct WorldState;
// The grid entries of the bodies the step moved are brought up to date before
// the actions (the vehicles' wheel rays) run, so the rays see this step's poses.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    WorldState* state = nullptr;
};

struct MeshData {
    std::vector<float> vertices;  // x, y, z per vertex
    float reach = 0.0f;           // m: the largest |coordinate| of a vertex
    std::vector<int> indices;     // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct MeshSlot {
    uint32_t generation = 0;
    std::shared_ptr<MeshData> data;  // colliders share it, so it outlives DestroyTriangleMesh while used
};

// btCollisionObject::getUserIndex2() of the Bullet objects the world creates.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct ColliderSlot {
    uint32_t generation = 0;
    bool live = false;
    ColliderDesc desc;
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<MeshData> mesh;
    std::unique_ptr<btCollisionObject> object;  // solid and standing alone, while enabled
    uint32_t gridEntry = QueryGrid::kNone;
    uint32_t standingEntry = QueryGrid::kNone;  // in standingTriggers: an enabled trigger with no body
    bool listedTrigger = false;                 // in bodyTriggers
    std::vector<uint32_t> inside;               // trigger: slots of the colliders in it, sorted
};

struct BodySlot {
    uint32_t generation = 0;
    bool live = false;
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    glm::vec3 centerOfMass{0.0f};
    uint8_t freeze = FreezeNone;
    uint64_t userValue = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<uint32_t> colliders;
    glm::vec3 velocityBeforeStep{0.0f};
    bool awakeBeforeStep = false;
    // Kinematic: moved since Bullet's broadphase last had its bounds. Only
    // dynamic bodies look for pairs, so the bounds wait until one comes near.
    bool boundsStale = false;
};

struct TouchingPair {
    ColliderId a, b;
    uint64_t userValueA = 0, userValueB = 0;
    glm::vec3 point{0.0f}, normal{0.0f};
};

struct WorldState {
    explicit WorldState(float cellSize);
    ~WorldState();

    BodySlot* FindBody(BodyId id, std::string_view operation);
    const BodySlot* FindBody(BodyId id, std::string_view operation) const;
    ColliderSlot* FindCollider(ColliderId id, std::string_view operation);
    const ColliderSlot* FindCollider(ColliderId id, std::string_view operation) const;
    ColliderId ColliderHandle(uint32_t slot) const { return ColliderId{slot, colliders[slot].generation}; }
    BodyId BodyHandle(uint32_t slot) const { return BodyId{slot, bodies[slot].generation}; }

    bool LayersCollide(int a, int b) const { return (layerMatrix[a] >> b) & 1u; }
    uint32_t CollidesWithMask(uint32_t layerBits) const;

    // Body pose (the caller's origin, not the centre of mass) from Bullet.
    btTransform BodyPose(const BodySlot& body) const;
    void SetBodyPose(BodySlot& body, const btTransform& pose, bool teleport);
    btTransform ColliderWorldTransform(const ColliderSlot& collider) const;
    QueryShape WorldShape(const ColliderSlot& collider) const;
    // The collider's query shape at the world transform `t` (its own, already composed).
    QueryShape ShapeAt(const ColliderSlot& collider, const btTransform& t) const;
    bool HasMovingBody(const ColliderSlot& collider) const;

    // Puts the body back into the Bullet world after its colliders, type or
    // mass changed: new compound, flags, mass, inertia and broadphase filter.
    void RebuildBody(uint32_t bodySlot);
    void ApplyMotionSettings(BodySlot& body);
    void UpdateMass(BodySlot& body);
    // Brings a collider's grid entry and standalone Bullet object in line
    // with its enabled flag and pose.
    void SyncCollider(uint32_t colliderSlot);
    void SyncBodyColliders(const BodySlot& body);
    // The grid entries of the dynamic bodies that moved in this step; once a step.
    void SyncMovedBodies();
    bool movedBodiesSynced = false;
    // Gives Bullet the bounds of the moved kinematic bodies that a dynamic
    // body could reach in a step of dt (found in the grid); before each step.
    void RefreshKinematicBoundsNearDynamic(float dt);
    void RemoveFromBullet(ColliderSlot& collider);
    // Reports the exits and ended contacts of a collider leaving the scene
    // (disabled, removed, or turned from solid to trigger and back).
    void EndEventsOf(uint32_t colliderSlot);

    std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& shape, uint32_t colliderSlot,
                                                std::shared_ptr<MeshData>& meshOut) const;
    bool ValidShape(const ShapeDesc& shape, std::string_view operation) const;

    void StepTouching();
    void StepTriggers();
    void StepStandingTriggers();
    bool ExactOverlap(const ColliderSlot& a, const ColliderSlot& b);
    uint32_t ColliderOfContact(const btCollisionObject* object, int index, const btVector3& localPoint) const;
    glm::vec3 VelocityBeforeStep(const btCollisionObject* object) const;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<LayeredBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<DynamicsWorld> world;

    std::vector<BodySlot> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<ColliderSlot> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<MeshSlot> meshes;
    std::vector<uint32_t> freeMeshes;
    std::vector<uint32_t> dynamicBodies;  // slots of live dynamic bodies
    std::vector<uint32_t> bodyTriggers;   // slots of live, enabled triggers on bodies
    // Enabled triggers standing alone, and those of them with something inside
    // (sorted by slot; may name a slot that has since stopped being one).
    QueryGrid standingTriggers;
    std::vector<uint32_t> occupiedStanding;
    std::vector<uint32_t> occupiedNext;
    std::vector<uint64_t> standingPairs;  // trigger slot << 32 | other slot, found this step

    uint32_t layerMatrix[kLayerCount];
    QueryGrid grid;

    PhysicsEvents events;
    std::unordered_map<uint64_t, TouchingPair> touching;
    std::unordered_map<uint64_t, TouchingPair> touchingNext;
    std::vector<uint32_t> scratchEntries;
    std::vector<uint32_t> scratchInside;
    btCollisionObject probeA, probeB;  // stand-ins for exact contact tests
};

// A number or a point for a message, in the shortest form: "1e+06", "(2.1e+09, 0, 0)".
std::string Describe(float value);
std::string Describe(glm::vec3 value);

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

}  // namespace korveld::physics
