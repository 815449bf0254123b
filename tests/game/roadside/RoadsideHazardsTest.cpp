// What the roadside does to the truck's run: hurdles cost health with three
// seconds between counted hits and the last hit point fails the level; water
// fails it with its reason; a knocked prop shakes the camera.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "game/roadside/PropScript.h"
#include "game/vehicle/M_CarController.h"
#include "game/vehicle/StressReceiver.h"

using namespace korveld;
using korveld::testing::LevelWorld;

namespace {

struct Hazards : ::testing::Test {
    LevelWorld world;
    GameManager* gm = nullptr;
    M_CarController* truck = nullptr;
    Vector3 home{0};

    void SetUp() override {
        gm = world.StartLevel(0, 1);
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(world.WaitForLayout());
        truck = gm->carController.Get();
        ASSERT_NE(truck, nullptr);
        world.Step(0.5);
        home = gm->vehicleObj->transform().position();
    }
    // A roadside prefab as the levels place it, beside the truck's start.
    GameObject* Place(const char* resource, const Vector3& offset, Vector3 scale = Vector3(1)) {
        GameObject* o = Resources::Load(resource);
        o->transform().SetPosition(home + offset);
        o->transform().localScale = scale;
        return o;
    }
    void TruckAt(const Vector3& offset, int frames = 3) {
        gm->vehicleObj->transform().SetPositionAndRotation(home + offset, math::Identity());
        auto* rb = gm->vehicleObj->GetComponent<Rigidbody>();
        rb->SetVelocity(Vector3(0));
        rb->SetAngularVelocity(Vector3(0));
        for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60);
    }
    // Into the hurdle and back out.
    void Ram() {
        TruckAt({40, 0, -3.2f});
        TruckAt({0, 0, 0}, 2);
    }
};

TEST_F(Hazards, HurdlesCostOneHealthPerThreeSecondsAndTheLastPointFailsTheLevel) {
    Place("Roadside/Hurdle", {40, 0, 0});
    world.Step(0.1);
    ASSERT_EQ(truck->health, 3);
    Ram();
    EXPECT_EQ(truck->health, 2);
    world.Step(1);
    Ram();  // 1 s after a counted hit: ignored
    EXPECT_EQ(truck->health, 2);
    world.Step(2.1);
    Ram();
    EXPECT_EQ(truck->health, 1);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_NEAR(gm->healthBar->fillAmount(), 1.0f / 3, 1e-4);
    world.Step(3.1);
    Ram();
    EXPECT_EQ(truck->health, 0);
    EXPECT_TRUE(gm->isGameOver);
    world.Step(3.1);
    Ram();  // the level is over: a later hit changes nothing visible
    EXPECT_LE(truck->health, 0);
    EXPECT_FALSE(LevelWorld::Shown(gm->missionCompletePanel));
}

TEST_F(Hazards, DrivingIntoWaterFailsTheLevelWithItsReason) {
    Place("Roadside/Water", {40, -0.15f, 0}, Vector3(20, 1, 20));
    world.Step(0.1);
    TruckAt({40, 0, 0});
    ASSERT_TRUE(gm->failText);
    EXPECT_TRUE(gm->failText->gameObject().activeInHierarchy());
    EXPECT_EQ(world.TextAt(gm->failText), "You Can't Drive a Bus in Water");
    world.Step(3.2);
    EXPECT_TRUE(gm->isGameOver);
}

TEST_F(Hazards, AKnockedPropShakesTheCamera) {
    StressReceiver* shake = StressReceiver::instance();
    ASSERT_NE(shake, nullptr);
    Place("Roadside/Cone", {40, 0, 0});
    world.Step(0.1);
    const float before = shake->_trauma;
    TruckAt({40, 0, 0}, 1);
    for (int i = 0; i < 3 && shake->_trauma <= before; ++i) world.Frame(1.0 / 60);
    EXPECT_GT(shake->_trauma, before + 0.6f);
}

}  // namespace
