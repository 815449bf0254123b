// Camera flights: speed, arrival and the hand-over after the first one.
#include "tests/game/session/LevelTestSupport.h"

#include "game/vehicle/CameraFly.h"

using namespace korveld;
using korveld::testing::LevelWorld;

TEST(CameraFly, AFlightFiftyUnitsLongMovesAtTwentyUnitsASecondAndEndsAfterTwoAndAHalfSeconds) {
    LevelWorld world;
    GameManager* gm = world.StartLevel(0, 0);
    world.Frame(1.0 / 60);
    GameObject* from = GameObject::Create("From");
    GameObject* to = GameObject::Create("To");
    to->transform().SetPosition({50, 0, 0});
    to->transform().SetRotation(math::Euler(0, 90, 0));
    gm->levelInfo->cameraAnimPositions = {CameraAnimPositions{from, to}};

    GameObject* camera = GameObject::Create("FlyCam");
    camera->SetActive(false);
    auto* fly = camera->AddComponent<CameraFly>();
    fly->SetEnabled(false);
    camera->SetActive(true);
    fly->SetEnabled(true);
    EXPECT_FLOAT_EQ(fly->moveSpeed, 20.0f);
    EXPECT_NEAR(fly->rotateSpeed, 36.0f, 0.01f);  // 90 degrees in 2.5 s
    world.Step(1.25);
    EXPECT_NEAR(camera->transform().position().x, 25, 0.5);
    EXPECT_NEAR(camera->transform().eulerAngles().y, 45, 1.0);
    world.Step(1.3);
    EXPECT_FALSE(fly->enabled());
    EXPECT_EQ(fly->counter, 1);
    EXPECT_NEAR(camera->transform().position().x, 50, 1e-3);
    // The only entry is used: the next flight is skipped at once and counted.
    fly->SetEnabled(true);
    EXPECT_FALSE(fly->enabled());
    EXPECT_EQ(fly->counter, 2);
    EXPECT_NEAR(camera->transform().position().x, 50, 1e-3);
}
