// The first-run welcome tour of a Career level, then the control choice.
#include "tests/game/session/LevelTestSupport.h"

#include "game/camera/CameraFly.h"
#include "game/data/PlayerDataKeys.h"
#include "game/vehicle/M_CarController.h"

using namespace korveld;
using korveld::testing::LevelWorld;

TEST(Welcome, AStoredTutorialZeroRunsTheTourThenAsksForControlsThenFlies) {
    LevelWorld world;
    world.store().SetInt(keys::Tutorial.name, 0);
    LogCapture log;
    GameManager* gm = world.StartLevel(1, 0);
    ASSERT_TRUE(world.WaitForLayout());
    EXPECT_EQ(world.store().GetInt(keys::Tutorial.name), 1);  // stored as done at every layout
    // Two frames, then 2 + 1 + 3 + 1 + 3 + 1 seconds of shots and black screens,
    // seen from the truck's own camera rig.
    world.Step(1.0);
    ASSERT_TRUE(gm->carController && gm->carController->camAnimObj);
    EXPECT_TRUE(LevelWorld::Shown(gm->carController->camAnimObj));
    EXPECT_EQ(gm->followCamera->transform().parent(), &gm->carController->camAnimObj->transform());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    world.Step(4.0);
    EXPECT_FALSE(LevelWorld::Shown(gm->welcomePanel));
    world.Step(6.2);
    EXPECT_TRUE(LevelWorld::Shown(gm->welcomePanel));
    EXPECT_FALSE(LevelWorld::Shown(gm->blackScreen));
    EXPECT_EQ(world.TextAt(gm->welcomeText1), "WELCOME TO");
    EXPECT_EQ(world.TextAt(gm->welcomeText2), "KORVELD !");
    gm->CloseWelcomePanel();
    world.Step(1.05);
    EXPECT_FALSE(LevelWorld::Shown(gm->welcomePanel));
    EXPECT_TRUE(LevelWorld::Shown(gm->chooseControlPanel));
    gm->ChooseControl(1);
    EXPECT_EQ(world.store().GetInt(keys::Controls.name), 1);
    world.Step(2.05);
    EXPECT_TRUE(gm->cameraFly->enabled());
}
