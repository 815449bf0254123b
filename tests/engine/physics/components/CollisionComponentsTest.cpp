// Collision callbacks: both sides hear the first contact once, with the speed
// the two met at, the other side's body and a normal pointing at themselves.
#include "tests/engine/physics/components/ComponentScene.h"

using namespace korveld;
using korveld::testing::ComponentScene;
using korveld::testing::ContactLog;
using korveld::testing::Lines;

namespace {

class CollisionComponents : public ComponentScene {};

struct Meeting {
    float speedA, speedB;  // along x; A starts at x = -5, B at x = +5
    float massA, massB;
};

}  // namespace

TEST_F(CollisionComponents, BothSidesHearTheImpactWithTheSpeedTheyMetAt) {
    const Meeting cases[] = {
        {3.0f, -2.0f, 1.0f, 1.0f},   // head on: 5 m/s
        {6.0f, 1.0f, 2.0f, 500.0f},  // A catches up with a heavy B: 5 m/s
        {4.0f, 0.0f, 1.0f, 1.0f},    // B at rest: 4 m/s
    };
    for (const Meeting& m : cases) {
        SCOPED_TRACE("A at " + std::to_string(m.speedA) + " m/s, B at " + std::to_string(m.speedB) + " m/s");
        GameObject* a = Object("A", {-5.0f, 0.0f, 0.0f});
        Ball(a, 0.5f);
        Body(a, {m.speedA, 0.0f, 0.0f}, m.massA);
        GameObject* b = Object("B", {5.0f, 0.0f, 0.0f});
        Box(b, {1.0f, 1.0f, 1.0f});
        Body(b, {m.speedB, 0.0f, 0.0f}, m.massB);
        ContactLog* logA = Log(a);
        ContactLog* logB = Log(b);

        Steps(300);
        const float expected = m.speedA - m.speedB;
        ASSERT_EQ(logA->lines, Lines({"hit:B"}));
        ASSERT_EQ(logB->lines, Lines({"hit:A"}));
        EXPECT_NEAR(glm::length(logA->relativeVelocity), expected, 0.01f);
        // A sees B coming at it from +x; B sees A coming from -x.
        EXPECT_NEAR(logA->relativeVelocity.x, -expected, 0.01f);
        EXPECT_NEAR(logB->relativeVelocity.x, expected, 0.01f);
        EXPECT_NEAR(logA->normal.x, -1.0f, 0.05f);
        EXPECT_NEAR(logB->normal.x, 1.0f, 0.05f);
        EXPECT_EQ(logA->otherBody, "B");
        Destroy(a);
        Destroy(b);
        world.StepFrames(1);
    }
}

TEST_F(CollisionComponents, BallLandingOnTheFloorHitsOnceWithItsFallSpeed) {
    GameObject* floor = Floor();
    GameObject* ball = Object("Ball", {0.0f, 5.5f, 0.0f});
    Ball(ball, 0.5f);
    Body(ball)->useGravity = true;
    ContactLog* ballLog = Log(ball);
    ContactLog* floorLog = Log(floor);
    Steps(150);
    ASSERT_EQ(ballLog->lines, Lines({"hit:Floor"}));
    ASSERT_EQ(floorLog->lines, Lines({"hit:Ball"}));
    // From 5 m: sqrt(2 g h) = 9.9 m/s, give or take the last step.
    EXPECT_NEAR(glm::length(ballLog->relativeVelocity), 9.9f, 0.3f);
    EXPECT_GT(ballLog->relativeVelocity.y, 0.0f);  // the floor comes up at the ball
    EXPECT_NEAR(ballLog->normal.y, 1.0f, 0.01f);
    EXPECT_NEAR(ballLog->point.y, 0.0f, 0.05f);
    EXPECT_EQ(ballLog->otherBody, "");  // the floor has no body
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

TEST_F(CollisionComponents, ChildColliderHitIsHeardByItsBodyToo) {
    GameObject* wall = Object("Wall", {5.0f, 0.0f, 0.0f});
    Box(wall, {1.0f, 10.0f, 10.0f});
    GameObject* cart = Object("Cart", {-5.0f, 0.0f, 0.0f});
    GameObject* nose = Object("Nose", {1.0f, 0.0f, 0.0f}, cart);
    Ball(nose, 0.5f);
    Body(cart, {5.0f, 0.0f, 0.0f});
    ContactLog* cartLog = Log(cart);
    ContactLog* noseLog = Log(nose);
    Steps(150);
    EXPECT_EQ(cartLog->lines, Lines({"hit:Wall"}));
    EXPECT_EQ(noseLog->lines, Lines({"hit:Wall"}));
    // The nose was stopped by the wall's face at x = 4.5, 0.5 m short of it.
    EXPECT_LT(nose->transform().position().x, 4.05f);
    EXPECT_LT(cart->GetComponent<Rigidbody>()->velocity().x, 1.0f);
}

TEST_F(CollisionComponents, IgnoredLayerPairNeverTouches) {
    Floor()->layer = 8;
    GameObject* ball = Object("Ball", {0.0f, 2.0f, 0.0f});
    ball->layer = 9;
    Ball(ball, 0.5f);
    Body(ball)->useGravity = true;
    ContactLog* ballLog = Log(ball);
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Steps(100);
    EXPECT_TRUE(ballLog->lines.empty());
    EXPECT_LT(ball->transform().position().y, -1.0f);  // fell through
}
