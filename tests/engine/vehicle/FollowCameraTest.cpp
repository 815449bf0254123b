// The follow camera: behind and above its target through turns, farther back
// with a trailer, still while disabled, and placed in the world wherever it
// is parented.
#include "tests/engine/vehicle/VehicleScene.h"

#include "engine/vehicle/FollowCamera.h"
#include "engine/vehicle/TrailerHitch.h"

using namespace korveld;
using namespace korveld::testing;

namespace {

class FollowCameraTest : public VehicleScene {
protected:
    void SetUp() override {
        Ground();
        car = Truck();
        ASSERT_TRUE(car);
        GameObject* cam = GameObject::Create("Camera");
        follow = cam->AddComponent<FollowCamera>();
        follow->target = &car->gameObject();
        Run(0.5f);
    }

    Transform& Cam() { return follow->transform(); }
    // Where the camera is, in the target's frame, flat: behind is negative z.
    Vector3 Offset() {
        const Transform& t = car->transform();
        Vector3 d = Cam().position() - t.position();
        const float up = d.y;
        Vector3 flat = glm::inverse(t.rotation()) * Vector3(d.x, 0.0f, d.z);
        return {flat.x, up, flat.z};
    }
    float LookError() {
        const Vector3 to = glm::normalize(car->transform().position() + Vector3(0, 1.5f, 0) - Cam().position());
        return math::Angle(Cam().forward(), to);
    }

    CarController* car = nullptr;
    FollowCamera* follow = nullptr;
};

}  // namespace

TEST_F(FollowCameraTest, StaysBehindAndAboveTheTargetThroughATurn) {
    EXPECT_NEAR(Offset().z, -12.0f, 0.3f);  // placed at once at the start
    car->throttle = 1.0f;
    Run(4.0f);
    car->SetInput(0.4f, 0.0f, 1.0f, false);
    Run(3.0f);
    const Vector3 inTurn = Offset();
    EXPECT_LT(inTurn.z, -5.0f);  // still behind, though lagging the swing
    EXPECT_GT(std::fabs(inTurn.x), 1.0f);
    car->steer = 0.0f;
    Run(4.0f);
    const Vector3 settled = Offset();
    EXPECT_NEAR(settled.z, -12.0f, 1.5f);
    EXPECT_NEAR(settled.x, 0.0f, 1.5f);
    EXPECT_NEAR(settled.y, 5.0f, 0.5f);
    EXPECT_LT(LookError(), 1.0f);
}

TEST_F(FollowCameraTest, StandsFartherBackWithATrailer) {
    GameObject* trailer = Resources::Load("Vehicles/TestTrailer");
    trailer->transform().SetPosition({0.0f, 0.0f, -2.2f});
    car->gameObject().GetComponent<TrailerHitch>()->ConnectTrailer(trailer);
    EXPECT_TRUE(follow->trailerConnected());
    Run(3.0f);
    EXPECT_NEAR(follow->currentDistance(), follow->trailerDistance, 0.1f);
    EXPECT_NEAR(Offset().z, -20.0f, 0.5f);
    EXPECT_NEAR(Offset().y, 7.5f, 0.3f);
    car->gameObject().GetComponent<TrailerHitch>()->Disconnect();
    Run(3.0f);
    EXPECT_NEAR(Offset().z, -12.0f, 0.5f);
}

TEST_F(FollowCameraTest, DisabledItLeavesTheCameraToOthersAndResumesWhenEnabled) {
    follow->SetEnabled(false);
    GameObject* rig = GameObject::Create("FlightRig");
    rig->transform().SetPosition({50.0f, 30.0f, 0.0f});
    Cam().SetParent(&rig->transform(), false);
    Cam().localPosition = Vector3(0.0f);
    car->throttle = 1.0f;
    Run(2.0f);
    EXPECT_NEAR(Cam().position().x, 50.0f, 1e-4f);  // untouched by the follow camera

    follow->SetEnabled(true);
    follow->Snap();
    world.StepFrames(1);
    EXPECT_NEAR(Offset().z, -12.0f, 0.5f);  // placed in the world, though parented to the rig
    EXPECT_LT(LookError(), 1.0f);

    GameObject* other = GameObject::Create("Other");
    other->transform().SetPositionAndRotation({-40.0f, 0.0f, 10.0f}, math::Euler(0.0f, 90.0f, 0.0f));
    follow->SetTarget(other);
    const Vector3 expected = Vector3(-40.0f - 12.0f, 5.0f, 10.0f);
    EXPECT_NEAR(math::Distance(Cam().position(), expected), 0.0f, 0.01f);
}
