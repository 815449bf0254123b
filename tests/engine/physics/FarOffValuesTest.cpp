// Values beyond the world's bounds handed to the physics world by code are
// refused and change nothing; a body whose state the solver lost (infinite or
// not a number) drops out of the queries, which go on answering for the rest.
#include "engine/base/Log.h"
#include "engine/base/WorldBounds.h"
#include "tests/engine/physics/PhysicsTestScene.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

using namespace korveld;
using korveld::testing::PhysicsScene;

using FarOffValues = PhysicsScene;

namespace {

constexpr float kFar = 2.1e9f;     // m: a float step of 256 m out there
constexpr float kHeavy = 1.8e19f;  // kg
constexpr float kHuge = 1.0e9f;    // m
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST_F(FarOffValues, ValuesBeyondTheWorldFromCodeAreRefusedAndChangeNothing) {
    const BodyId body = Body(BodyType::Dynamic, {0.0f, 5.0f, 0.0f}, 10.0f);
    const BodyId mover = Body(BodyType::Kinematic, {5.0f, 5.0f, 0.0f});
    const ColliderId box = Attach(body, ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
    const glm::quat still(1, 0, 0, 0);
    const glm::vec3 vertices[] = {{0, 0, 0}, {kFar, 0, 0}, {0, 0, 1}};
    const uint32_t triangle[] = {0, 1, 2};

    const struct {
        const char* what;
        std::function<void()> act;
        const char* message;
    } cases[] = {
        {"a body far out",
         [&] {
             Body(BodyType::Dynamic, {kFar, 0.0f, 0.0f});
         },
         "CreateBody: position"},
        {"a teleport far out",
         [&] {
             world.SetPose(body, {0.0f, kFar, 0.0f}, still);
         },
         "SetPose: position"},
        {"a move far out",
         [&] {
             world.MoveKinematic(mover, {-kFar, 0.0f, 0.0f}, still);
         },
         "MoveKinematic: position"},
        {"a huge mass", [&] { world.SetMass(body, kHeavy); }, "SetMass: mass must be positive"},
        {"a far centre of mass",
         [&] {
             world.SetCenterOfMass(body, {kHuge, 0.0f, 0.0f});
         },
         "centre of mass"},
        {"a huge box",
         [&] {
             world.SetColliderShape(box, ShapeDesc::Box({kHuge, 1.0f, 1.0f}));
         },
         "half extents"},
        {"a huge sphere", [&] { Attach(body, ShapeDesc::Sphere(kHuge)); }, "radius"},
        {"a long capsule", [&] { Attach(body, ShapeDesc::Capsule(1.0f, kHuge)); }, "capsule height"},
        {"a collider far out",
         [&] {
             Alone(ShapeDesc::Box(glm::vec3(1.0f)), {0.0f, 0.0f, kFar});
         },
         "position"},
        {"a far vertex", [&] { world.CreateTriangleMesh(vertices, triangle); }, "vertices must be finite and within"},
    };
    const glm::vec3 bodyAt = world.GetPosition(body), moverAt = world.GetPosition(mover);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        c.act();
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
        EXPECT_EQ(world.GetPosition(body), bodyAt);
        EXPECT_EQ(world.GetPosition(mover), moverAt);
        EXPECT_FLOAT_EQ(world.GetMass(body), 10.0f);
        EXPECT_EQ(world.GetCenterOfMass(body), glm::vec3(0.0f));
        EXPECT_EQ(world.GetColliderShape(box).halfExtents, glm::vec3(0.5f));
    }

    // A mass at creation is brought within the bounds, with the reason.
    LogCapture log;
    const BodyId heavy = Body(BodyType::Dynamic, {0.0f, 10.0f, 0.0f}, kHeavy);
    EXPECT_FLOAT_EQ(world.GetMass(heavy), bounds::kMaxMass);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CreateBody: mass 1.8e+19 kg is outside"));

    // Forces that are not finite are ignored, so the body's state stays a number.
    world.AddForce(body, {kNaN, 0.0f, 0.0f});
    world.AddImpulse(body, {0.0f, kInf, 0.0f});
    world.AddForceAtPosition(body, {0.0f, 1.0f, 0.0f}, {kNaN, 0.0f, 0.0f});
    Run(5);
    EXPECT_TRUE(bounds::IsFinite(world.GetPosition(body)));
    EXPECT_TRUE(bounds::IsFinite(world.GetLinearVelocity(body)));
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(FarOffValues, ABodyWhoseStateIsLostDropsOutOfTheQueries) {
    const btMatrix3x3 unit = btMatrix3x3::getIdentity();
    // Stretched without end along x: with an infinite centre, the bounds'
    // low x is NaN and their high x infinite, while z stays a number.
    const btMatrix3x3 stretched(kInf, 0, 0, 0, 1, 0, 0, 0, 1);
    const btMatrix3x3 blown(kInf, kInf, 0, 0, kInf, kInf, kInf, 0, kInf);
    const struct {
        const char* what;
        btTransform pose;
    } cases[] = {
        {"not a number", btTransform(unit, btVector3(kNaN, kNaN, kNaN))},
        {"infinitely far", btTransform(unit, btVector3(kInf, 0, -kInf))},
        {"stretched without end along x", btTransform(stretched, btVector3(kInf, 0, 0))},
        {"stretched without end both ways", btTransform(blown, btVector3(kInf, 0, kInf))},
        {"far past the grid's cells", btTransform(unit, btVector3(1e30f, 0, -1e30f))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld fresh;
        const auto body = [&](glm::vec3 at) {
            BodyDesc d;
            d.position = at;
            const BodyId id = fresh.CreateBody(d);
            ColliderDesc cd;
            cd.body = id;
            cd.shape = ShapeDesc::Box(glm::vec3(0.5f));
            return std::make_pair(id, fresh.CreateCollider(cd));
        };
        ColliderDesc floor;
        floor.shape = ShapeDesc::Box({50.0f, 0.5f, 50.0f});
        floor.position = {0.0f, -0.5f, 0.0f};
        const ColliderId ground = fresh.CreateCollider(floor);
        const auto [lost, lostBox] = body({0.0f, 5.0f, 0.0f});
        const BodyId kept = body({10.0f, 0.5f, 0.0f}).first;
        // Through the native body, as a package built on Bullet could; placing
        // the collider again hands the query grid the bounds made from it.
        fresh.NativeBody(lost)->setWorldTransform(c.pose);
        fresh.SetColliderLocalPose(lostBox, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        fresh.Step(kStep);

        const auto down = fresh.Raycast({10.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f);
        ASSERT_TRUE(down.has_value());
        EXPECT_EQ(fresh.GetColliderBody(down->collider), kept);
        EXPECT_TRUE(std::isfinite(down->distance));
        const auto across = fresh.Raycast({-40.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1e9f);
        ASSERT_TRUE(across.has_value());
        EXPECT_EQ(fresh.GetColliderBody(across->collider), kept);
        // The whole world at once: the walk over cells stays within the town.
        for (float reach : {60.0f, 1e7f}) {
            const std::vector<ColliderId> found = fresh.OverlapBounds(Aabb{glm::vec3(-reach), glm::vec3(reach)});
            EXPECT_EQ(found.size(), 2u);  // the ground and the kept body
            for (ColliderId id : found) EXPECT_TRUE(id == ground || fresh.GetColliderBody(id) == kept);
        }
        EXPECT_EQ(fresh.OverlapSphere({0.0f, 5.0f, 0.0f}, 1.0f).size(), 0u);
    }
}
