// Bodies: falling and resting, freezing axes, kinematic motion and switching,
// handles and bad input.
#include "engine/base/Log.h"
#include "tests/engine/physics/PhysicsTestScene.h"

#include <glm/gtx/quaternion.hpp>

#include <vector>

using namespace korveld;
using korveld::testing::PhysicsScene;

using PhysicsBody = PhysicsScene;

TEST_F(PhysicsBody, DynamicBoxFallsUnderGravityAndComesToRestOnTheFloor) {
    // The floor's top is at y = 0, so the box with half extent 0.5 comes to rest with its centre
    // at y = 0.5.
    const ColliderId floor = Floor();
    const BodyId box = Body(BodyType::Dynamic, {0.0f, 5.0f, 0.0f}, 10.0f);
    const ColliderId boxCollider = Attach(box, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), false, 0, 42);

    Run(25);  // 0.5 s of free fall
    // The tolerance covers stepwise integration. 25 steps of 0.02 s, each moving by the speed
    // already updated, fall 9.81 * 0.0004 * 325 = 1.275 m against the exact 1.226 m, about 0.05 m
    // further. The speed is a plain sum over the steps, so its check can be tighter.
    EXPECT_NEAR(world.GetPosition(box).y, 5.0f - 0.5f * 9.81f * 0.25f, 0.06f);
    EXPECT_NEAR(world.GetLinearVelocity(box).y, -9.81f * 0.5f, 0.01f);
    EXPECT_TRUE(events.collisionBegan.empty());

    // Five more seconds: the fall takes about 0.96 s in all, and the rest lets the box settle.
    Run(250);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(world.GetLinearVelocity(box)), 0.0f, 0.01f);
    // The landing is one contact, seen once, with the speed of the fall.
    ASSERT_EQ(events.collisionBegan.size(), 1u);
    const CollisionEvent& landed = events.collisionBegan[0];
    // Which collider comes first in a pair is not fixed, so both orders pass, and the user value
    // is read from the side that holds the box.
    EXPECT_TRUE((landed.a == boxCollider && landed.b == floor) || (landed.a == floor && landed.b == boxCollider));
    EXPECT_EQ(landed.a == boxCollider ? landed.userValueA : landed.userValueB, 42u);
    // The centre drops from 5 to 0.5, so 4.5 m gives about 9.4 m/s. One step of gravity is worth
    // 0.2 m/s, which the tolerance has to cover.
    EXPECT_NEAR(landed.relativeSpeed, std::sqrt(2.0f * 9.81f * 4.5f), 0.3f);
    EXPECT_NEAR(landed.point.y, 0.0f, 0.05f);
    EXPECT_TRUE(events.collisionEnded.empty());
}

TEST_F(PhysicsBody, FrozenAxesNeitherMoveNorTurn) {
    // Without gravity, movement along an axis comes only from the velocity, force and torque given
    // below.
    world.SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        uint8_t freeze;
        glm::vec3 expectMoved;   // 1 where the position may change
        glm::vec3 expectTurned;  // 1 where the body may turn about
    };
    const Case cases[] = {
        {FreezePositionX | FreezePositionZ, {0, 1, 0}, {1, 1, 1}},
        {FreezePositionY, {1, 0, 1}, {1, 1, 1}},
        {FreezeRotation, {1, 1, 1}, {0, 0, 0}},
        {FreezeRotationX | FreezeRotationZ, {1, 1, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const BodyId body = Body(BodyType::Dynamic, {0.0f, 0.0f, 0.0f});
        // Three different side lengths give three different moments of inertia, so once the body
        // turns, a torque about one axis can speed up the spin about another. A frozen axis must
        // hold against that too.
        Attach(body, ShapeDesc::Box({0.5f, 0.2f, 1.0f}));
        // Frozen before the velocities are set, so a speed given along a frozen axis must not
        // carry through either.
        world.SetFreeze(body, c.freeze);
        world.SetLinearVelocity(body, {3.0f, 2.0f, 4.0f});
        world.SetAngularVelocity(body, {1.0f, 1.0f, 1.0f});
        world.AddForce(body, {50.0f, 50.0f, 50.0f});
        world.AddTorque(body, {5.0f, 5.0f, 5.0f});
        Run(20);
        const glm::vec3 p = world.GetPosition(body);
        const glm::vec3 w = world.GetAngularVelocity(body);
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE("freeze " + std::to_string(c.freeze) + " axis " + std::to_string(axis));
            if (c.expectMoved[axis] == 0) {
                EXPECT_NEAR(p[axis], 0.0f, 1e-5f);
            } else {
                // The slowest free axis starts at 2 m/s and covers at least 0.8 m in the 0.4 s
                // run, well past the limit.
                EXPECT_GT(std::fabs(p[axis]), 0.5f);
            }
            if (c.expectTurned[axis] == 0) {
                EXPECT_NEAR(w[axis], 0.0f, 1e-5f);
            }
        }
        // FreezeRotation is a mask of several bits. Comparing with the whole mask leaves out the
        // case that freezes only X and Z, where the body may still turn about Y.
        if ((c.freeze & FreezeRotation) == FreezeRotation) {
            // w is the cosine of half the angle turned, and both 1 and -1 mean no turn.
            EXPECT_NEAR(std::fabs(world.GetRotation(body).w), 1.0f, 1e-5f);
        }
        // The next case starts at the same spot, and a body left here could overlap it and push
        // it.
        world.DestroyBody(body);
    }
}

TEST_F(PhysicsBody, KinematicBodyFollowsItsMovesAndFallsOnceMadeDynamic) {
    Floor();
    const BodyId body = Body(BodyType::Kinematic, {0.0f, 3.0f, 0.0f}, 2.0f);
    Attach(body, ShapeDesc::Sphere(0.5f));
    for (int i = 1; i <= 10; ++i) {
        // The move is given before the step that carries it out, one 0.1 m move per step.
        world.MoveKinematic(body, {0.1f * float(i), 3.0f, 0.0f}, glm::quat(1, 0, 0, 0));
        world.Step(kStep);
    }
    EXPECT_NEAR(world.GetPosition(body).x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.GetPosition(body).y, 3.0f, 1e-5f);  // no gravity on a kinematic body
    // The velocity comes from the moves: 0.1 m in 0.02 s is 5 m/s.
    EXPECT_NEAR(world.GetLinearVelocity(body).x, 0.1f / kStep, 1e-3f);
    EXPECT_FALSE(world.IsSleeping(body));

    world.SetKinematic(body, false);
    EXPECT_EQ(world.GetBodyType(body), BodyType::Dynamic);
    Run(150);
    EXPECT_NEAR(world.GetPosition(body).y, 0.5f, 0.02f);

    world.SetKinematic(body, true);
    // No move is given after the switch back, so the speed from the time as a dynamic body must
    // not linger.
    Run(5);
    EXPECT_NEAR(glm::length(world.GetLinearVelocity(body)), 0.0f, 1e-5f);
}

TEST_F(PhysicsBody, KinematicBodyPushesDynamicOnesButNeverTouchesStaticOrKinematic) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    const BodyId pusher = Body(BodyType::Kinematic, {-3.0f, 0.0f, 0.0f});
    Attach(pusher, ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
    const BodyId ball = Body(BodyType::Dynamic, {0.0f, 0.0f, 0.0f});
    Attach(ball, ShapeDesc::Sphere(0.5f));
    const BodyId parked = Body(BodyType::Kinematic, {0.0f, 0.0f, 5.0f});
    const ColliderId parkedBox = Attach(parked, ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
    // A static box inside the parked one, and the parked one moved through it.
    const ColliderId wall = Alone(ShapeDesc::Box({0.5f, 0.5f, 0.5f}), {0.0f, 0.0f, 5.0f});

    for (int i = 1; i <= 40; ++i) {
        // The faces start 2 m apart, so the pusher reaches the ball after about 20 steps and ends
        // at x = 1, with the ball ahead of it.
        world.MoveKinematic(pusher, {-3.0f + 0.1f * float(i), 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
        world.MoveKinematic(parked, {0.0f, 0.05f * float(i % 3), 5.0f}, glm::quat(1, 0, 0, 0));
        world.Step(kStep);
    }
    EXPECT_GT(world.GetPosition(ball).x, 1.0f);
    // The loop calls Step directly, so the events have to be collected here before they are read.
    Drain();
    ASSERT_FALSE(events.collisionBegan.empty());
    EXPECT_NEAR(events.collisionBegan[0].relativeSpeed, 5.0f, 0.05f);
    for (const CollisionEvent& e : events.collisionBegan) {
        EXPECT_FALSE(e.a == parkedBox || e.b == parkedBox || e.a == wall || e.b == wall);
    }
}

TEST_F(PhysicsBody, PoseTeleportsAroundTheCentreOfMass) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    BodyDesc d;
    d.position = {1.0f, 2.0f, 3.0f};
    // The centre of mass lies half a metre below the origin. GetPosition must still report the
    // origin, y = 2, and not the centre of mass at y = 1.5.
    d.centerOfMass = {0.0f, -0.5f, 0.0f};
    const BodyId body = world.CreateBody(d);
    const ColliderId box = Attach(body, ShapeDesc::Box({1.0f, 1.0f, 1.0f}));
    EXPECT_NEAR(world.GetPosition(body).y, 2.0f, 1e-5f);
    EXPECT_NEAR(world.GetColliderBounds(box).Center().y, 2.0f, 1e-5f);

    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    world.SetPose(body, {10.0f, 0.0f, 0.0f}, turned);
    EXPECT_NEAR(glm::distance(world.GetPosition(body), glm::vec3(10, 0, 0)), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(world.GetRotation(body), turned)), 1.0f, 1e-5f);
    // Queries see the new pose at once, before any step.
    EXPECT_TRUE(world.Raycast({10.0f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f).has_value());
    // A teleport is not a move: the jump must not turn into a velocity at the next step.
    world.Step(kStep);
    EXPECT_NEAR(glm::length(world.GetLinearVelocity(body)), 0.0f, 1e-5f);

    // The quarter turn has swung the old offset (0, -0.5, 0) to (0.5, 0, 0), so the centre of mass
    // moves from x = 10.5 to 10 while the reported position stays put.
    world.SetCenterOfMass(body, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(glm::distance(world.GetPosition(body), glm::vec3(10, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(PhysicsBody, DragSlowsAsExponentialDecayPerSecond) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    const BodyId body = Body(BodyType::Dynamic, {0.0f, 0.0f, 0.0f});
    Attach(body, ShapeDesc::Sphere(0.5f));
    // Bullet's own damping is the fraction of speed lost per second, so a 1 handed straight to it
    // would stop the body at once. As a decay rate it leaves 10 / e, about 3.68 m/s, after one
    // second.
    world.SetLinearDrag(body, 1.0f);
    world.SetLinearVelocity(body, {10.0f, 0.0f, 0.0f});
    Run(50);
    EXPECT_NEAR(world.GetLinearVelocity(body).x, 10.0f * std::exp(-1.0f), 0.05f);
}

TEST_F(PhysicsBody, StaleHandlesAndBadInputAreRefusedWithAMessage) {
    LogCapture log;
    const BodyId body = Body(BodyType::Dynamic, {0.0f, 0.0f, 0.0f});
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsValid(body));
    const BodyId reused = Body(BodyType::Dynamic, {0.0f, 0.0f, 0.0f});
    // The new body takes over the freed index, so a handle must be told apart by more than its
    // index.
    EXPECT_EQ(reused.index, body.index);
    EXPECT_FALSE(world.IsValid(body));  // the old handle does not reach the new body
    world.SetPose(body, {1, 1, 1}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetPose: no body"));
    EXPECT_NEAR(world.GetPosition(reused).x, 0.0f, 1e-6f);

    world.SetMass(reused, -2.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "mass must be positive"));
    EXPECT_FLOAT_EQ(world.GetMass(reused), 1.0f);

    struct BadCollider {
        ShapeDesc shape;
        int layer;
        const char* message;
    };
    const BadCollider bad[] = {
        {ShapeDesc::Box({1.0f, 0.0f, 1.0f}), 0, "half extents must be positive"},
        {ShapeDesc::Sphere(-1.0f), 0, "radius must be positive"},
        {ShapeDesc::Box({1.0f, 1.0f, 1.0f}), 32, "layer must be 0..31"},
        {ShapeDesc::Mesh(MeshId{}), 0, "no triangle mesh"},
    };
    for (const BadCollider& b : bad) {
        EXPECT_TRUE(Attach(reused, b.shape, false, b.layer).IsNull()) << b.message;
        EXPECT_TRUE(log.Contains(LogLevel::Error, b.message)) << b.message;
    }
    EXPECT_TRUE(world.GetBodyColliders(reused).empty());

    const glm::vec3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const uint32_t tri[] = {0, 1, 2};
    // The mesh itself is valid, so the refusal below can only come from the body being dynamic.
    const MeshId mesh = world.CreateTriangleMesh(v, tri);
    EXPECT_TRUE(Attach(reused, ShapeDesc::Mesh(mesh)).IsNull());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot go on a dynamic body"));

    world.Step(0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Step: the step must be a positive number"));
}

// More resting contacts than Bullet's contact pool holds: the ones past the
// pool come from the heap and behave the same, and are given back when
// their bodies go.
TEST_F(PhysicsBody, ContactsPastThePoolStillHoldBodiesUp) {
    Floor();
    std::vector<BodyId> boxes;
    for (int i = 0; i < 700; ++i) {
        // Rows of 30, with i / 30 as whole-number division. Boxes 1 m wide stand at least 3 m
        // apart and start 0.1 m above the floor, so each touches the floor alone and makes one
        // contact.
        const glm::vec3 at(-45.0f + 3.0f * float(i % 30), 0.6f, -45.0f + 3.5f * float(i / 30));
        boxes.push_back(Body(BodyType::Dynamic, at));
        Attach(boxes.back(), ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
    }
    Run(100);
    EXPECT_EQ(events.collisionBegan.size(), boxes.size());
    // ASSERT stops at the first box out of place instead of reporting up to 700 of them.
    for (BodyId box : boxes) ASSERT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
    for (BodyId box : boxes) world.DestroyBody(box);
    Run(2);
    EXPECT_EQ(events.collisionEnded.size(), boxes.size());
}
