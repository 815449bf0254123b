// The camera shake: a hit shakes the camera for as long as its trauma lasts
// and leaves the camera exactly where it was placed.
#include "tests/support/TestWorld.h"

#include "game/vehicle/StressReceiver.h"

#include <gtest/gtest.h>

using namespace korveld;

TEST(StressReceiver, AHitShakesForItsTraumaThenLeavesTheCameraWhereItWas) {
    korveld::testing::TestWorld world;
    GameObject* camera = GameObject::Create("Camera");
    camera->transform().localPosition = Vector3(1, 2, 3);
    auto* shake = camera->AddComponent<StressReceiver>();
    world.Frame(1.0 / 60);
    ASSERT_EQ(StressReceiver::instance(), shake);
    shake->InduceStress(0.5f);
    shake->InduceStress(0.5f);
    EXPECT_FLOAT_EQ(shake->_trauma, 1.0f);  // clamped
    shake->_trauma = 0.75f;
    float furthest = 0;
    double shaking = 0;
    for (int i = 0; i < 120; ++i) {
        world.Frame(1.0 / 60);
        const float off = math::Distance(camera->transform().localPosition, Vector3(1, 2, 3));
        furthest = std::max(furthest, off);
        if (off > 1e-4f) shaking += 1.0 / 60;
        EXPECT_LE(off, 0.75f * std::sqrt(3.0f) + 1e-4f);
    }
    EXPECT_GT(furthest, 0.05f);
    EXPECT_NEAR(shaking, 0.75, 0.05);  // a hit of 0.75 shakes for 0.75 s
    EXPECT_NEAR(math::Distance(camera->transform().localPosition, Vector3(1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(camera->transform().localEulerAngles().y, 0, 1e-3f);
}

TEST(StressReceiver, ACameraPlacedEveryFrameIsShakenAboutItsNewPlaceWithoutDrift) {
    korveld::testing::TestWorld world;
    GameObject* camera = GameObject::Create("Camera");
    auto* shake = camera->AddComponent<StressReceiver>();
    world.Frame(1.0 / 60);
    shake->InduceStress(0.5f);
    for (int i = 0; i < 90; ++i) {
        camera->transform().localPosition = Vector3(0, 10, 0);  // what a follow camera does before the shake
        world.Frame(1.0 / 60);
        EXPECT_LE(math::Distance(camera->transform().localPosition, Vector3(0, 10, 0)), 0.75f * std::sqrt(3.0f));
    }
    camera->transform().localPosition = Vector3(0, 10, 0);
    world.Frame(1.0 / 60);
    EXPECT_EQ(camera->transform().localPosition, Vector3(0, 10, 0));
}
