// Trigger callbacks on components: one enter and one exit per pass on both
// sides (and on the body carrying a child collider), nothing from disabled
// colliders, nothing dangling when an object inside is destroyed.
#include "tests/engine/physics/components/ComponentScene.h"

using namespace korveld;
using korveld::testing::ComponentScene;
using korveld::testing::ContactLog;
using korveld::testing::Lines;

namespace {

class TriggerComponents : public ComponentScene {
protected:
    // A 4 m trigger box at the origin, and a body at x = -10 moving at 5 m/s
    // along x whose only collider sits on its child "Bumper".
    void SetUp() override {
        bay = Object("Bay", {0.0f, 0.0f, 0.0f});
        bayBox = Box(bay, {4.0f, 4.0f, 4.0f}, true);
        car = Object("Car", {-10.0f, 0.0f, 0.0f});
        bumper = Object("Bumper", {0.0f, 0.0f, 0.0f}, car);
        bumperBall = Ball(bumper, 0.5f);
        carBody = Body(car, {5.0f, 0.0f, 0.0f});
        bayLog = Log(bay);
        carLog = Log(car);
        bumperLog = Log(bumper);
    }

    GameObject *bay = nullptr, *car = nullptr, *bumper = nullptr;
    BoxCollider* bayBox = nullptr;
    SphereCollider* bumperBall = nullptr;
    Rigidbody* carBody = nullptr;
    ContactLog *bayLog = nullptr, *carLog = nullptr, *bumperLog = nullptr;
};

}  // namespace

TEST_F(TriggerComponents, BodyDrivenThroughRaisesOneEnterAndOneExitOnBothSides) {
    Steps(75);  // 1.5 s: the bumper is at x = -2.5, touching the bay
    EXPECT_EQ(bayLog->lines, Lines({"enter:Bumper"}));
    Steps(150);
    EXPECT_GT(car->transform().position().x, 8.0f);  // the transform followed the simulation
    EXPECT_EQ(bayLog->lines, Lines({"enter:Bumper", "exit:Bumper"}));
    EXPECT_EQ(bumperLog->lines, Lines({"enter:Bay", "exit:Bay"}));
    // The object carrying the child's body hears it too, once.
    EXPECT_EQ(carLog->lines, Lines({"enter:Bay", "exit:Bay"}));
}

TEST_F(TriggerComponents, DisabledComponentsHearNothingOthersStillDo) {
    carLog->SetEnabled(false);
    Steps(250);
    EXPECT_TRUE(carLog->lines.empty());
    EXPECT_EQ(bumperLog->lines, Lines({"enter:Bay", "exit:Bay"}));
}

TEST_F(TriggerComponents, DisabledColliderIsIgnoredAndDisablingInsideRaisesItsExit) {
    bumperBall->SetEnabled(false);
    Steps(250);
    EXPECT_TRUE(bayLog->lines.empty());

    bumperBall->SetEnabled(true);
    carBody->SetVelocity({-5.0f, 0.0f, 0.0f});
    Steps(150);  // back to the middle of the bay
    ASSERT_EQ(bayLog->lines, Lines({"enter:Bumper"}));
    carBody->SetVelocity({0.0f, 0.0f, 0.0f});
    bumperBall->SetEnabled(false);
    Steps(10);
    EXPECT_EQ(bayLog->lines, Lines({"enter:Bumper", "exit:Bumper"}));
    EXPECT_EQ(bumperLog->lines, Lines({"enter:Bay", "exit:Bay"}));
}

TEST_F(TriggerComponents, DisabledTriggerRaisesNothing) {
    bayBox->SetEnabled(false);
    Steps(250);
    EXPECT_TRUE(bayLog->lines.empty());
    EXPECT_TRUE(bumperLog->lines.empty());
}

TEST_F(TriggerComponents, DestroyingTheObjectInsideDropsItsEventsAndLeavesTheOthersWorking) {
    Steps(100);
    ASSERT_EQ(bayLog->lines, Lines({"enter:Bumper"}));
    Destroy(car);
    Steps(100);
    // Nothing is left to name in an exit.
    EXPECT_EQ(bayLog->lines, Lines({"enter:Bumper"}));

    GameObject* next = Object("Next", {-10.0f, 0.0f, 0.0f});
    Ball(next, 0.5f);
    Body(next, {5.0f, 0.0f, 0.0f});
    Steps(250);
    EXPECT_EQ(bayLog->lines, Lines({"enter:Bumper", "enter:Next", "exit:Next"}));
}

TEST_F(TriggerComponents, ObjectDestroyedByItsOwnEnterIsStillSeenByTheOtherSideOnce) {
    // A pick-up: the bay removes itself when something drives in.
    int bayEnters = 0;
    bayLog->onEnter = [&](Collider&) {
        ++bayEnters;
        Destroy(bay);
    };
    Steps(250);
    EXPECT_EQ(bayEnters, 1);
    EXPECT_EQ(GameObject::Find("Bay"), nullptr);
    EXPECT_EQ(bumperLog->lines, Lines({"enter:Bay"}));
    EXPECT_EQ(carLog->lines, Lines({"enter:Bay"}));
}

TEST_F(TriggerComponents, StaticTriggerMovedByItsTransformIsFollowed) {
    carBody->SetVelocity({0.0f, 0.0f, 0.0f});
    Steps(5);
    EXPECT_TRUE(bayLog->lines.empty());
    bay->transform().SetPosition({-10.0f, 0.0f, 0.0f});
    Steps(2);
    EXPECT_EQ(bayLog->lines, Lines({"enter:Bumper"}));
    bay->transform().SetPosition({10.0f, 0.0f, 0.0f});
    Steps(2);
    EXPECT_EQ(bayLog->lines, Lines({"enter:Bumper", "exit:Bumper"}));
}
