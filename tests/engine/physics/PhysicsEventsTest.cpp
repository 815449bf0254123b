// Trigger and collision events: one enter and one exit per pass, exact
// overlap rather than bounds, exits on removal and disabling, the speed of
// an impact, the layer matrix, kinematic bodies moved while nothing
// dynamic was near.
#include "tests/engine/physics/PhysicsTestScene.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <optional>
#include <vector>

using namespace korveld;
using korveld::testing::PhysicsScene;

namespace {

class PhysicsEvents_ : public PhysicsScene {
protected:
    // Drives a kinematic ball along x through the scene, one move per step.
    void DriveAlongX(BodyId ball, float fromX, float toX, float z, float stepLength) {
        const int steps = int((toX - fromX) / stepLength);
        for (int i = 0; i <= steps; ++i) {
            world.MoveKinematic(ball, {fromX + stepLength * float(i), 0.0f, z}, glm::quat(1, 0, 0, 0));
            Run(1);
        }
    }
};

}  // namespace

TEST_F(PhysicsEvents_, BodyDrivenThroughATriggerEntersOnceAndLeavesOnce) {
    const ColliderId bay = Alone(ShapeDesc::Box({2.0f, 2.0f, 2.0f}), {0.0f, 0.0f, 0.0f}, true, 0, 7);
    const BodyId car = Body(BodyType::Kinematic, {-10.0f, 0.0f, 0.0f});
    const ColliderId carBox = Attach(car, ShapeDesc::Sphere(0.5f), false, 0, 8);

    DriveAlongX(car, -10.0f, -2.6f, 0.0f, 0.2f);
    EXPECT_TRUE(events.triggerEntered.empty());
    DriveAlongX(car, -2.4f, 10.0f, 0.0f, 0.2f);

    ASSERT_EQ(events.triggerEntered.size(), 1u);
    ASSERT_EQ(events.triggerLeft.size(), 1u);
    const TriggerEvent& in = events.triggerEntered[0];
    EXPECT_EQ(in.trigger, bay);
    EXPECT_EQ(in.other, carBox);
    EXPECT_EQ(in.triggerUserValue, 7u);
    EXPECT_EQ(in.otherUserValue, 8u);
    EXPECT_EQ(events.triggerLeft[0].trigger, bay);
    EXPECT_EQ(events.triggerLeft[0].other, carBox);
    EXPECT_TRUE(events.collisionBegan.empty());  // a trigger never touches
}

TEST_F(PhysicsEvents_, TriggerUsesTheExactShapeNotItsBounds) {
    // A 4 m box turned 45 degrees: its bounds reach 2.83 m out, its faces do not.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    Alone(ShapeDesc::Box({2.0f, 2.0f, 2.0f}), {0.0f, 0.0f, 0.0f}, true, 0, 0, turned);
    const BodyId ball = Body(BodyType::Kinematic, {2.4f, 0.0f, 2.4f});
    Attach(ball, ShapeDesc::Sphere(0.3f));
    const BodyId cube = Body(BodyType::Kinematic, {-2.55f, 0.0f, -2.55f});
    Attach(cube, ShapeDesc::Box({0.2f, 0.2f, 0.2f}));
    Run(3);
    EXPECT_TRUE(events.triggerEntered.empty());

    world.MoveKinematic(ball, {1.0f, 0.0f, 1.0f}, glm::quat(1, 0, 0, 0));
    world.MoveKinematic(cube, {-1.2f, 0.0f, -1.2f}, glm::quat(1, 0, 0, 0));
    Run(1);
    EXPECT_EQ(events.triggerEntered.size(), 2u);
}

TEST_F(PhysicsEvents_, LeavingTheSceneWhileInsideRaisesTheExit) {
    const ColliderId zone = Alone(ShapeDesc::Box({3.0f, 3.0f, 3.0f}), {0.0f, 0.0f, 0.0f}, true, 0, 1);
    struct Case {
        const char* name;
        void (*leave)(PhysicsWorld&, BodyId, ColliderId);
        bool comesBack;  // re-enabling puts it inside again
    };
    const Case cases[] = {
        {"body removed", [](PhysicsWorld& w, BodyId b, ColliderId) { w.DestroyBody(b); }, false},
        {"collider removed", [](PhysicsWorld& w, BodyId, ColliderId c) { w.DestroyCollider(c); }, false},
        {"collider disabled", [](PhysicsWorld& w, BodyId, ColliderId c) { w.SetColliderEnabled(c, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drain();
        events.Clear();
        const BodyId truck = Body(BodyType::Dynamic, {0.0f, 0.0f, 0.0f}, 1.0f);
        world.SetFreeze(truck, FreezePosition | FreezeRotation);
        const ColliderId hull = Attach(truck, ShapeDesc::Box({1.0f, 1.0f, 1.0f}), false, 0, 55);
        Run(1);
        ASSERT_EQ(events.triggerEntered.size(), 1u);

        c.leave(world, truck, hull);
        Drain();  // the exit is there at once, before any step
        ASSERT_EQ(events.triggerLeft.size(), 1u);
        EXPECT_EQ(events.triggerLeft[0].trigger, zone);
        EXPECT_EQ(events.triggerLeft[0].other, hull);
        EXPECT_EQ(events.triggerLeft[0].otherUserValue, 55u);
        Run(3);
        EXPECT_EQ(events.triggerLeft.size(), 1u);
        if (c.comesBack) {
            world.SetColliderEnabled(hull, true);
            Run(1);
            EXPECT_EQ(events.triggerEntered.size(), 2u);
            world.DestroyBody(truck);
        }
    }
    // The trigger itself going away ends what is inside it.
    Drain();
    events.Clear();
    const BodyId last = Body(BodyType::Kinematic, {0.0f, 0.0f, 0.0f});
    Attach(last, ShapeDesc::Sphere(1.0f));
    Run(1);
    world.SetColliderEnabled(zone, false);
    Drain();
    EXPECT_EQ(events.triggerEntered.size(), 1u);
    EXPECT_EQ(events.triggerLeft.size(), 1u);
    Run(2);
    EXPECT_EQ(events.triggerEntered.size(), 1u);
}

TEST_F(PhysicsEvents_, StaticCollidersNeverWakeAStaticTrigger) {
    Alone(ShapeDesc::Box({3.0f, 3.0f, 3.0f}), {0.0f, 0.0f, 0.0f}, true);
    Alone(ShapeDesc::Box({1.0f, 1.0f, 1.0f}), {0.0f, 0.0f, 0.0f});
    const BodyId statue = Body(BodyType::Static, {1.0f, 0.0f, 0.0f});
    Attach(statue, ShapeDesc::Sphere(0.5f));
    Run(3);
    EXPECT_TRUE(events.triggerEntered.empty());
}

TEST_F(PhysicsEvents_, CollisionReportsTheRelativeSpeedAtFirstContact) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        const char* name;
        BodyType secondType;
        glm::vec3 firstVelocity, secondVelocity;
        float expected;
    };
    const Case cases[] = {
        {"head on", BodyType::Dynamic, {5.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}, 8.0f},
        {"catching up", BodyType::Dynamic, {6.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 4.0f},
        {"into a wall", BodyType::Static, {6.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, std::sqrt(37.0f)},
    };
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.Clear();
        z += 20.0f;
        const BodyId first = Body(BodyType::Dynamic, {-2.0f, 0.0f, z});
        const ColliderId firstBall = Attach(first, ShapeDesc::Sphere(0.5f));
        const BodyId second = Body(c.secondType, {2.0f, 0.0f, z});
        const ColliderId secondBox = Attach(second, ShapeDesc::Box({0.5f, 2.0f, 2.0f}));
        world.SetLinearVelocity(first, c.firstVelocity);
        if (c.secondType == BodyType::Dynamic) world.SetLinearVelocity(second, c.secondVelocity);
        Run(60);
        ASSERT_EQ(events.collisionBegan.size(), 1u);
        const CollisionEvent& hit = events.collisionBegan[0];
        EXPECT_TRUE((hit.a == firstBall && hit.b == secondBox) || (hit.a == secondBox && hit.b == firstBall));
        EXPECT_NEAR(hit.relativeSpeed, c.expected, 0.02f);
        world.DestroyBody(first);
        world.DestroyBody(second);
    }
}

TEST_F(PhysicsEvents_, BouncingApartEndsTheCollision) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    const BodyId a = Body(BodyType::Dynamic, {-2.0f, 0.0f, 0.0f});
    Attach(a, ShapeDesc::Sphere(0.5f));
    const BodyId b = Body(BodyType::Dynamic, {2.0f, 0.0f, 0.0f});
    Attach(b, ShapeDesc::Sphere(0.5f));
    world.SetLinearVelocity(a, {4.0f, 0.0f, 0.0f});
    Run(50);
    ASSERT_EQ(events.collisionBegan.size(), 1u);
    // Without bounciness the spheres go on together; pull them apart.
    world.SetLinearVelocity(a, {-3.0f, 0.0f, 0.0f});
    world.SetLinearVelocity(b, {3.0f, 0.0f, 0.0f});
    Run(10);
    ASSERT_EQ(events.collisionEnded.size(), 1u);
    EXPECT_EQ(events.collisionEnded[0].a, events.collisionBegan[0].a);
    EXPECT_EQ(events.collisionEnded[0].b, events.collisionBegan[0].b);
}

TEST_F(PhysicsEvents_, LayerMatrixKeepsLayersApartForContactsAndTriggers) {
    constexpr int kCars = 3, kGround = 4, kZones = 5;
    world.SetLayerCollision(kCars, kGround, false);
    world.SetLayerCollision(kCars, kZones, false);
    EXPECT_FALSE(world.GetLayerCollision(kGround, kCars));
    EXPECT_TRUE(world.GetLayerCollision(kCars, kCars));
    Floor(kGround);
    Alone(ShapeDesc::Box({2.0f, 2.0f, 2.0f}), {0.0f, -2.0f, 0.0f}, true, kZones);
    const BodyId car = Body(BodyType::Dynamic, {0.0f, 1.0f, 0.0f});
    Attach(car, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), false, kCars);
    const BodyId crate = Body(BodyType::Dynamic, {5.0f, 1.0f, 0.0f});
    Attach(crate, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), false, 0);
    Run(50);
    EXPECT_LT(world.GetPosition(car).y, -1.0f);            // fell through the ground
    EXPECT_NEAR(world.GetPosition(crate).y, 0.5f, 0.02f);  // layer 0 still stands on it
    EXPECT_TRUE(events.triggerEntered.empty());

    // Turned back on, the ground holds cars again.
    world.SetLayerCollision(kCars, kGround, true);
    world.SetPose(car, {0.0f, 1.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    world.SetLinearVelocity(car, {0.0f, 0.0f, 0.0f});
    Run(50);
    EXPECT_NEAR(world.GetPosition(car).y, 0.5f, 0.02f);
}

TEST_F(PhysicsEvents_, CollidersOfOneBodyOnDifferentLayersAreFilteredEach) {
    constexpr int kWheels = 6, kHull = 7, kCurb = 8;
    world.SetLayerCollision(kHull, kCurb, false);
    // A curb low on the ground, a car whose hull is low and whose wheels are lower.
    Floor();
    Alone(ShapeDesc::Box({0.5f, 0.5f, 5.0f}), {3.0f, 0.5f, 0.0f}, false, kCurb);
    world.SetGravity({0.0f, 0.0f, 0.0f});
    const BodyId car = Body(BodyType::Dynamic, {0.0f, 1.1f, 0.0f});
    world.SetFreeze(car, FreezePositionY | FreezeRotation);
    Attach(car, ShapeDesc::Box({1.0f, 0.2f, 1.0f}), false, kHull);
    ColliderDesc wheels;
    wheels.body = car;
    wheels.shape = ShapeDesc::Box({0.3f, 0.2f, 0.3f});
    wheels.position = {-0.5f, 0.5f, 0.0f};  // above the hull: it clears the curb
    wheels.layer = kWheels;
    world.CreateCollider(wheels);
    world.SetLinearVelocity(car, {3.0f, 0.0f, 0.0f});
    Run(100);
    EXPECT_GT(world.GetPosition(car).x, 5.0f);  // the hull passed through the curb
    // Wheels on a layer that meets curbs catch on it.
    const BodyId second = Body(BodyType::Dynamic, {0.0f, 1.1f, 10.0f});
    world.SetFreeze(second, FreezePositionY | FreezeRotation);
    Attach(second, ShapeDesc::Box({1.0f, 0.2f, 1.0f}), false, kHull);
    wheels.body = second;
    wheels.position = {0.5f, -0.2f, 0.0f};
    world.CreateCollider(wheels);
    Alone(ShapeDesc::Box({0.5f, 0.5f, 5.0f}), {3.0f, 0.5f, 10.0f}, false, kCurb);
    world.SetLinearVelocity(second, {3.0f, 0.0f, 0.0f});
    Run(100);
    EXPECT_LT(world.GetPosition(second).x, 2.0f);
}

TEST_F(PhysicsEvents_, TriggerCarriedByABodyMeetsStaticCollidersAndOtherTriggersOnce) {
    const ColliderId post = Alone(ShapeDesc::Box({0.5f, 2.0f, 0.5f}), {0.0f, 0.0f, 0.0f});
    const ColliderId zone = Alone(ShapeDesc::Sphere(1.0f), {0.0f, 0.0f, 0.0f}, true);
    const BodyId car = Body(BodyType::Kinematic, {-10.0f, 0.0f, 0.0f});
    Attach(car, ShapeDesc::Box({1.0f, 0.5f, 2.0f}));  // its own hull is never reported against its sensor
    const ColliderId sensor = Attach(car, ShapeDesc::Capsule(0.5f, 3.0f), true);
    DriveAlongX(car, -10.0f, 10.0f, 0.0f, 0.25f);

    auto count = [](const std::vector<TriggerEvent>& list, ColliderId a, ColliderId b) {
        return std::count_if(list.begin(), list.end(), [&](const TriggerEvent& e) {
            return (e.trigger == a && e.other == b) || (e.trigger == b && e.other == a);
        });
    };
    EXPECT_EQ(count(events.triggerEntered, sensor, post), 1);
    EXPECT_EQ(count(events.triggerLeft, sensor, post), 1);
    EXPECT_EQ(count(events.triggerEntered, sensor, zone), 1);  // two triggers: one pair, once
    EXPECT_EQ(count(events.triggerLeft, sensor, zone), 1);
    EXPECT_EQ(events.triggerEntered.size(), 3u);  // and the hull in the zone
    EXPECT_EQ(events.triggerLeft.size(), 3u);
}

// Lane-node triggers: many standing triggers along a road, one car through
// them all. Each is entered and left exactly once, in the order passed, and
// a trigger turned solid or moved away while the car is in it ends the stay once.
TEST_F(PhysicsEvents_, StandingTriggersAlongARoadAreEachEnteredAndLeftOnce) {
    std::vector<ColliderId> nodes;
    for (int i = 0; i < 40; ++i)
        nodes.push_back(Alone(ShapeDesc::Box({0.5f, 1.0f, 0.5f}), {float(i) * 5.0f, 0.0f, 0.0f}, true, 0, 100 + i));
    const BodyId car = Body(BodyType::Kinematic, {-5.0f, 0.0f, 0.0f});
    const ColliderId hull = Attach(car, ShapeDesc::Box({1.0f, 0.5f, 1.0f}), false, 0, 7);
    DriveAlongX(car, -5.0f, 200.0f, 0.0f, 0.5f);
    ASSERT_EQ(events.triggerEntered.size(), nodes.size());
    ASSERT_EQ(events.triggerLeft.size(), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(events.triggerEntered[i].trigger, nodes[i]);
        EXPECT_EQ(events.triggerEntered[i].other, hull);
        EXPECT_EQ(events.triggerLeft[i].trigger, nodes[i]);
        EXPECT_EQ(events.triggerEntered[i].triggerUserValue, 100u + i);
    }

    struct Case {
        const char* name;
        void (*end)(PhysicsWorld&, ColliderId);
    };
    const Case cases[] = {
        {"turned solid", [](PhysicsWorld& w, ColliderId t) { w.SetColliderTrigger(t, false); }},
        {"moved away",
         [](PhysicsWorld& w, ColliderId t) {
             w.SetColliderLocalPose(t, {0, 0, 500}, {1, 0, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColliderId node = Alone(ShapeDesc::Box({0.5f, 1.0f, 0.5f}), {0.0f, 0.0f, 50.0f}, true);
        world.MoveKinematic(car, {0.0f, 0.0f, 50.0f}, glm::quat(1, 0, 0, 0));
        Run(1);
        Drain();
        events.Clear();
        c.end(world, node);
        Run(3);
        const auto left = std::count_if(events.triggerLeft.begin(), events.triggerLeft.end(),
                                        [&](const TriggerEvent& e) { return e.trigger == node && e.other == hull; });
        EXPECT_EQ(left, 1);
        EXPECT_TRUE(events.triggerEntered.empty());
        world.DestroyCollider(node);
    }
}

// A kinematic body moved while no dynamic body is near keeps its old bounds
// in Bullet's broadphase; a dynamic body coming close must still meet it where
// it is now, and queries see it there all along.
TEST_F(PhysicsEvents_, KinematicBodyMovedFarFromDynamicOnesStillCollidesWhereItIs) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        const char* name;
        bool kinematicDrives;  // else the dynamic ball drives into the standing kinematic wall
    };
    const Case cases[] = {{"ball into a wall", false}, {"wall into a ball", true}};
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.Clear();
        z += 50.0f;
        // Made far away, then brought in by moves with nothing dynamic near.
        const BodyId wall = Body(BodyType::Kinematic, {400.0f, 0.0f, z});
        const ColliderId wallBox = Attach(wall, ShapeDesc::Box({0.5f, 2.0f, 2.0f}));
        const float wallStop = c.kinematicDrives ? -20.0f : 0.0f;
        for (float x = 400.0f; x > wallStop; x -= 20.0f) {
            world.MoveKinematic(wall, {x, 0.0f, z}, glm::quat(1, 0, 0, 0));
            Run(1);
        }
        world.MoveKinematic(wall, {wallStop, 0.0f, z}, glm::quat(1, 0, 0, 0));
        Run(1);

        const std::optional<RaycastHit> down =
            world.Raycast({wallStop, 10.0f, z}, {0.0f, -1.0f, 0.0f}, 20.0f);
        ASSERT_TRUE(down.has_value());
        EXPECT_EQ(down->collider, wallBox);
        const std::vector<ColliderId> near = world.OverlapSphere({wallStop, 0.0f, z}, 1.0f);
        EXPECT_NE(std::find(near.begin(), near.end(), wallBox), near.end());

        const float ballStart = c.kinematicDrives ? 0.0f : -30.0f;
        const BodyId ball = Body(BodyType::Dynamic, {ballStart, 0.0f, z});
        const ColliderId ballShape = Attach(ball, ShapeDesc::Sphere(0.5f));
        if (c.kinematicDrives) {
            for (int i = 1; i <= 200; ++i) {
                world.MoveKinematic(wall, {wallStop + 0.1f * float(i), 0.0f, z}, glm::quat(1, 0, 0, 0));
                Run(1);
            }
            // Pushed ahead of the wall, which ends at x = 0.
            EXPECT_GT(world.GetPosition(ball).x, 0.9f);
        } else {
            world.SetLinearVelocity(ball, {10.0f, 0.0f, 0.0f});
            Run(200);
            // Stopped on the wall's near face, not through it.
            EXPECT_LT(world.GetPosition(ball).x, -0.9f);
            EXPECT_LT(world.GetLinearVelocity(ball).x, 1.0f);
        }
        ASSERT_FALSE(events.collisionBegan.empty());
        const CollisionEvent& hit = events.collisionBegan[0];
        EXPECT_TRUE((hit.a == ballShape && hit.b == wallBox) || (hit.a == wallBox && hit.b == ballShape));
        world.DestroyBody(ball);
        world.DestroyBody(wall);
    }
}
