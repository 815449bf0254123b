// A level from the gameplay scene to a running clock, in both modes.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/core/Time.h"
#include "engine/sdk/GameAnalyticsService.h"
#include "engine/vehicle/FollowCamera.h"
#include "game/camera/CameraFly.h"
#include "game/data/PlayerDataKeys.h"
#include "game/map/MapPoints.h"

using namespace korveld;
using korveld::testing::LevelWorld;

// The intro runs by a fixed schedule once the level is laid out: a wait of 2 s, a flight of 2.5 s,
// then another 2 s before the engine button. The steps of 2.0, 2.6 and 2.1 s each land just past
// one of these marks, so a change to any of the delays needs its step changed too. The follow
// camera stays off until the end of the schedule, because the fly camera has the view until then.
TEST(LevelStart, CareerWaitsForItsEnvironmentThenFliesTheIntroAndOffersTheEngine) {
    LevelWorld world;
    GameManager* gm = world.StartLevel(1, 0);
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->isPostStartCalled);  // the environment comes first
    ASSERT_TRUE(world.WaitForLayout());
    EXPECT_TRUE(gm->isEnvironmentLoaded);
    ASSERT_TRUE(gm->levelInfo);
    EXPECT_EQ(gm->levelInfo->gameObject().name, "CareerLevel1");
    ASSERT_TRUE(gm->vehicleObj);
    EXPECT_EQ(gm->vehicleObj->name, "Truck1");
    EXPECT_FALSE(gm->followCamera->enabled());
    EXPECT_FALSE(LevelWorld::Shown(gm->startEngineButton));
    world.Step(2.0);  // 2 s before the flight
    EXPECT_TRUE(gm->cameraFly->enabled());
    world.Step(2.6);  // the 2.5 s flight
    EXPECT_FALSE(gm->cameraFly->enabled());
    EXPECT_FALSE(LevelWorld::Shown(gm->startEngineButton));
    world.Step(2.1);  // 2 s after it
    EXPECT_TRUE(LevelWorld::Shown(gm->startEngineButton));
    EXPECT_TRUE(gm->followCamera->enabled());
    EXPECT_EQ(world.TextAt(gm->messageText), "PARK IN THE YELLOW BAY");
    gm->StartEngine();
    EXPECT_FALSE(LevelWorld::Shown(gm->startEngineButton));
    EXPECT_TRUE(LevelWorld::Shown(gm->gameplayPanel));
}

// One frame is enough for the layout here, where Career has to wait for its environment. Vehicle 7
// is chosen because it lies past the five trailer entries: 7 mod 5 is 2, so the name checked below
// is that of the third entry.
TEST(LevelStart, OpenWorldStartsAtOnceWithTheTrailerTheDestinationAndTheObjectiveTyped) {
    LevelWorld world;
    GameManager* gm = world.StartLevel(0, 1, 7);
    ASSERT_NE(gm, nullptr);
    world.Frame(1.0 / 60);
    ASSERT_TRUE(gm->isPostStartCalled);
    EXPECT_TRUE(LevelWorld::Shown(gm->env));
    EXPECT_EQ(gm->levelInfo->gameObject().name, "OpenWorldLevel1");
    EXPECT_EQ(world.TextAt(gm->destinationText), "To: MUNICH");
    ASSERT_TRUE(gm->trailerObj);
    EXPECT_EQ(gm->trailerObj->name, "CarLoaderTrailer");  // vehicle 7 takes trailer entry 7 mod 5
    EXPECT_TRUE(LevelWorld::Shown(gm->objectivePanel));
    EXPECT_TRUE(gm->followCamera->enabled());
    // The objective is typed out letter by letter after a short delay: still empty at 0.45 s,
    // begun by 0.65 s and complete by 3.65 s. An objective text long enough to take more than that
    // would need a longer last step.
    world.Step(0.45);
    EXPECT_EQ(world.TextAt(gm->objectiveText), "");
    world.Step(0.2);
    EXPECT_FALSE(world.TextAt(gm->objectiveText).empty());
    world.Step(3);
    EXPECT_EQ(world.TextAt(gm->objectiveText), gm->levelInfo->objective);
    gm->StartGame();
    EXPECT_FALSE(LevelWorld::Shown(gm->objectivePanel));
    EXPECT_TRUE(LevelWorld::Shown(gm->gameplayPanel));
}

TEST(LevelStart, OpenWorldLevelZeroAsksForTheTrailer) {
    LevelWorld world;
    GameManager* gm = world.StartLevel(0, 0);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.TextAt(gm->destinationText), "Attach Trailer");
    EXPECT_EQ(gm->trailerObj->name, "OilTankerTrailer");
}

// The display lags the counter, which is why 120 s reads "2 : 00" at 1.9 s and "1 : 59" at 2.1 s.
TEST(LevelStart, TheClockShowsItsFirstValueForTwoSecondsAndFailsAtZeroCounterShowingOne) {
    LevelWorld world;
    GameManager* gm = world.StartLevel(0, 0);
    world.Frame(1.0 / 60);
    // Level 0 runs 120 s: "2 : 00" for two seconds, then "1 : 59".
    world.Step(1.9);
    EXPECT_EQ(world.TextAt(gm->timerText), "2 : 00");
    world.Step(0.2);
    EXPECT_EQ(world.TextAt(gm->timerText), "1 : 59");
    // Writing the counter skips almost two minutes of play. From 2, the next tick shows "0 : 01";
    // the tick after it ends the level and leaves the text alone, so "0 : 00" is not shown. The
    // fail panel follows about a second later.
    gm->timeLeft = 2;
    world.Step(1.05);
    EXPECT_EQ(world.TextAt(gm->timerText), "0 : 01");
    EXPECT_FALSE(gm->isGameOver);
    world.Step(1.0);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_EQ(world.TextAt(gm->timerText), "0 : 01");
    world.Step(1.1);
    EXPECT_TRUE(LevelWorld::Shown(gm->missionFailPanel));
}

// Minutes are written without padding and seconds with two digits: 125 is 2 * 60 + 5, hence "2 :
// 05". The row of 60 checks the carry into a minute, and 600 that minutes may take two digits.
TEST(LevelStart, ClockTextTable) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (Case c :
         {Case{125, "2 : 05"}, Case{60, "1 : 00"}, Case{59, "0 : 59"}, Case{1, "0 : 01"}, Case{600, "10 : 00"}})
        EXPECT_EQ(GameManager::ClockText(c.seconds), c.text);
}

// The second message does not restart the timer. It comes at 1.0 s, is still up at 2.9 s and goes
// by 3.1 s, after about 2.1 s of its own.
TEST(LevelStart, MessagesHideThreeSecondsAfterTheFirstOneShown) {
    LevelWorld world;
    GameManager* gm = world.StartLevel(0, 0);
    world.Frame(1.0 / 60);
    gm->ShowMessagePanel("one");
    world.Step(1.0);
    gm->ShowMessagePanel("two");
    world.Step(1.9);
    EXPECT_TRUE(LevelWorld::Shown(gm->messagePanel));
    world.Step(0.2);  // the first message's time is up and takes the second with it
    EXPECT_FALSE(LevelWorld::Shown(gm->messagePanel));
}

TEST(LevelStart, TheStartIsReportedAndTheTutorialFlagAndDistanceAreStored) {
    LevelWorld world;
    world.store().SetInt(keys::Tutorial.name, 1);
    GameManager* gm = world.StartLevel(0, 1);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);  // the controller's Start initialises the service
    auto events = GameAnalyticsService::SentEvents();
    bool started = false;
    // The match is kept with |= because the start event may stand anywhere among those sent. Mode,
    // environment and level must all agree, in this order.
    for (const auto& e : events)
        started |= e.kind == GAEvent::Kind::Progression && e.status == GAProgressionStatus::Start &&
                   e.progression == std::vector<std::string>{"ModeNoOpenWorld", "EnvironmentNo0", "LevelNo1"};
    EXPECT_TRUE(started) << events.size() << " events";
    EXPECT_EQ(world.store().GetInt(keys::Tutorial.name), 1);
    // The truck is put 50 units from the last measured place, since 30 and 40 are the short sides
    // of a 30-40-50 triangle. Just over ten seconds later that distance has to be in the store.
    gm->vehicleObj->transform().SetPosition(gm->oldPos + Vector3(30, 0, 40));
    world.Step(10.05);
    EXPECT_NEAR(world.store().GetFloat(keys::DistanceTravelled.name), 50.0f, 5.0f);
}

TEST(LevelStart, BadStoredIndicesFallBackToTheFirstEntryWithOneClearError) {
    LevelWorld world;
    // The capture must exist before the level starts, because both errors are logged while the
    // stored indices are looked up.
    LogCapture capture;
    GameManager* gm = world.StartLevel(0, 25, 12);
    world.Frame(1.0 / 60);
    ASSERT_TRUE(gm->levelInfo);
    EXPECT_EQ(gm->levelInfo->gameObject().name, "OpenWorldLevel0");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "openWorldLevelsString has no entry 25"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "trucksString has no entry 12"));
    EXPECT_EQ(gm->vehicleObj->name, "Truck1");
}

TEST(LevelStart, TheLevelsMapPointsFollowTheStoredMode) {
    struct Case {
        int mode, level;
        int indexAfterStart;  // Open World moves on once more, so its next advance aims at entry 2
    };
    // Mode 7 is neither of the two modes and is expected to leave the index at 0, as Career does,
    // even with level 1 stored.
    for (Case c : {Case{keys::kOpenWorldMode, 1, 1}, Case{keys::kCareerMode, 0, 0}, Case{7, 1, 0}}) {
        LevelWorld world;
        GameManager* gm = world.StartLevel(c.mode, c.level);
        ASSERT_TRUE(world.WaitForLayout());
        world.Frame(1.0 / 60);
        auto* points = gm->levelInfo->gameObject().GetComponentInChildren<MapPointsController>(true);
        ASSERT_NE(points, nullptr) << c.mode;
        ASSERT_GE(points->mapPointslist.size(), 2u);
        EXPECT_EQ(points->currentIndex, c.indexAfterStart) << "mode " << c.mode;
    }
}
