// The autopilot's driving, on the test truck and its touch controls: pure
// pursuit steers toward the path, the speed is held for the bends and the
// end, and a truck that makes no headway backs off.
#include "tests/engine/vehicle/VehicleScene.h"

#include "engine/vehicle/MobileControls.h"
#include "engine/vehicle/PlayerCarInput.h"
#include "engine/vehicle/TouchButton.h"
#include "game/autopilot/PathFollower.h"

using namespace korveld;
using namespace korveld::testing;

namespace {

class PathFollowing : public VehicleScene {
protected:
    void SetUp() override {
        MobileControls::SetMobileController(MobileControls::Buttons);
        Ground();
        car = Truck();
        ASSERT_TRUE(car);
        controls = Resources::Load("Vehicles/TestControls");
        ASSERT_TRUE(controls);
        input = car->gameObject().AddComponent<PlayerCarInput>();
        Run(0.5f);
    }

    TouchButton* Button(const char* name) {
        return controls->transform().Find(name)->gameObject().GetComponent<TouchButton>();
    }
    void Hold(const char* name, bool down) {
        TouchButton* b = Button(name);
        if (b->pressed() != down) down ? b->Press() : b->Release();
    }
    // One frame: the follower decides from what the driver sees, the buttons carry it out.
    void Drive(PathFollower& follower) {
        const float reach = car->maxSteerAngle + (car->highSpeedSteerAngle - car->maxSteerAngle) *
                                                     std::min(1.0f, std::fabs(car->speed()) / car->topSpeed);
        const DriveButtons b = follower.Decide(car->transform(), car->speed() / 3.6f, input->steer(), reach,
                                               static_cast<float>(world.frameStep()));
        Hold("Race", b.race);
        Hold("Brake", b.brake);
        Hold("Handbrake", b.handbrake);
        Hold("Left", b.left);
        Hold("Right", b.right);
        world.Frame(world.frameStep());
    }
    Vector3 Where() const {
        Vector3 p = car->transform().position();
        return {p.x, 0.0f, p.z};
    }

    CarController* car = nullptr;
    GameObject* controls = nullptr;
    PlayerCarInput* input = nullptr;
};

}  // namespace

TEST(PursuitSteer, TurnsTowardTheAimAndFullLockWhenItIsBehind) {
    TestWorld world;
    GameObject* truck = GameObject::Create("Truck");  // at the origin, nose along +z
    const Transform& pose = truck->transform();
    struct Case {
        Vector3 aim;
        float low, high;
    } cases[] = {
        {{0, 0, 20}, -0.01f, 0.01f},   // straight ahead: no steering
        {{5, 0, 20}, 0.05f, 0.9f},     // ahead and right: some right
        {{-5, 0, 20}, -0.9f, -0.05f},  // ahead and left: as much left
        {{8, 0, 2}, 0.99f, 1.0f},      // hard right, close: full lock
        {{-3, 0, -10}, -1.0f, -1.0f},  // behind on the left: full left lock to come round
        {{3, 0, -10}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const float steer = PathFollower::PursuitSteer(pose, c.aim, 5.0f, 35.0f);
        EXPECT_GE(steer, c.low) << c.aim.x << ", " << c.aim.z;
        EXPECT_LE(steer, c.high) << c.aim.x << ", " << c.aim.z;
    }
    EXPECT_NEAR(PathFollower::PursuitSteer(pose, {5, 0, 20}, 5.0f, 35.0f),
                -PathFollower::PursuitSteer(pose, {-5, 0, 20}, 5.0f, 35.0f), 1e-5f);
}

TEST_F(PathFollowing, DrivesRoundACornerAndStopsAtTheEnd) {
    PathFollower follower;
    follower.SetPath({{0, 0, 0}, {0, 0, 70}, {50, 0, 70}}, true, false);
    float fastest = 0.0f;
    float t = 0.0f;
    for (; t < 60.0f; t += float(world.frameStep())) {
        Drive(follower);
        fastest = std::max(fastest, car->speed());
        // Never far off the path's two legs.
        const Vector3 p = Where();
        ASSERT_LT(std::min(std::fabs(p.x), std::fabs(p.z - 70.0f)), 8.0f) << "at " << p.x << ", " << p.z;
        if (follower.RemainingLength() < 1.5f && std::fabs(car->speed()) < 0.5f) break;
    }
    EXPECT_LT(t, 60.0f) << "did not come to rest at the end";
    EXPECT_GT(t, 8.0f) << "120 m from a standstill";
    EXPECT_GT(fastest, 30.0f) << "the straight is driven at a pace";
    EXPECT_LT(glm::length(Where() - Vector3(50, 0, 70)), 2.5f);
    Run(1.0f);
    Drive(follower);
    EXPECT_LT(std::fabs(car->speed()), 0.5f) << "stays put on the handbrake";
    EXPECT_EQ(follower.stuckRecoveries(), 0);
}

TEST_F(PathFollowing, BacksOffAfterNoHeadwayAgainstAWall) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().localPosition = {0.0f, 1.5f, 12.0f};
    wall->AddComponent<BoxCollider>()->size = {30.0f, 3.0f, 1.0f};
    PathFollower follower;
    follower.SetPath({{0, 0, 0}, {0, 0, 80}}, false, false);
    bool reversed = false;
    for (float t = 0.0f; t < 15.0f && !reversed; t += float(world.frameStep())) {
        Drive(follower);
        reversed = follower.stuckRecoveries() > 0 && car->speed() < -1.0f;
    }
    EXPECT_EQ(follower.stuckRecoveries(), 1);
    EXPECT_TRUE(reversed) << "backs away from the wall with the brake held (reverse)";
}

TEST_F(PathFollowing, BacksOntoAPlaceBehindItTailFirst) {
    PathFollower follower;
    const Vector3 behind{2.0f, 0.0f, -18.0f};  // a little to the right of straight back
    follower.SetPath({Where(), behind}, true, false, true);
    float slowest = 0.0f;
    float t = 0.0f;
    for (; t < 40.0f; t += float(world.frameStep())) {
        Drive(follower);
        slowest = std::min(slowest, car->speed());
        if (follower.RemainingLength() < 1.0f && std::fabs(car->speed()) < 0.3f) break;
    }
    EXPECT_LT(t, 40.0f) << "did not come to rest on the place";
    EXPECT_LT(slowest, -2.0f) << "drove backwards";
    EXPECT_LT(glm::length(Where() - behind), 1.5f);
    EXPECT_LT(std::fabs(AngleBetweenHeadings(Heading(car->transform()), 0.0f)), 25.0f) << "nose still ahead";
}
