// Every authored level loads cleanly, and its truck drives from the touch controls.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TouchButton.h"

using namespace korveld;
using korveld::testing::LevelWorld;

TEST(AuthoredContent, EveryLevelOfBothModesLoadsWithoutAnErrorAndPutsTheTruckOnTheGround) {
    struct Case {
        int mode, level;
        const char* name;
    };
    for (Case c : {Case{0, 0, "OpenWorldLevel0"}, Case{0, 1, "OpenWorldLevel1"}, Case{1, 0, "CareerLevel1"},
                   Case{1, 1, "CareerLevel2"}}) {
        LevelWorld world;
        LogCapture capture;
        GameManager* gm = world.StartLevel(c.mode, c.level);
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(world.WaitForLayout()) << c.name;
        world.Step(1.0);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0) << c.name;
        for (const auto& line : capture.Lines())
            if (line.level != LogLevel::Info) ADD_FAILURE() << c.name << ": " << line.text;
        ASSERT_TRUE(gm->levelInfo);
        EXPECT_EQ(gm->levelInfo->gameObject().name, c.name);
        ASSERT_TRUE(gm->vehicleObj);
        float y = gm->vehicleObj->transform().position().y;
        EXPECT_GT(y, -0.5f) << c.name << " truck fell through the road";
        EXPECT_LT(y, 1.5f) << c.name;
    }
}

TEST(AuthoredContent, HoldingTheRaceButtonDrivesTheTruckForward) {
    LevelWorld world;
    GameManager* gm = world.StartLevel(0, 1);
    ASSERT_TRUE(world.WaitForLayout());
    gm->StartGame();
    world.Step(1.0);  // let it settle on its wheels
    auto* car = gm->vehicleObj->GetComponent<CarController>();
    ASSERT_NE(car, nullptr);
    Vector3 start = gm->vehicleObj->transform().position();
    TouchButton* race = TouchButton::Find(TouchRole::Race);
    ASSERT_NE(race, nullptr);
    race->Press();
    world.Step(4.0);
    EXPECT_GT(car->speed(), 10.0f);
    Vector3 travelled = gm->vehicleObj->transform().position() - start;
    EXPECT_GT(glm::dot(travelled, gm->vehicleObj->transform().forward()), 5.0f);
    race->Release();
}
