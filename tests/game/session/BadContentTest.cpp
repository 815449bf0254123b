// Content that is missing or wrong is named in one clear line and the level
// goes on as far as it can.
#include "game/data/PlayerDataKeys.h"
#include "game/session/LevelLayout.h"
#include "tests/game/session/LevelTestSupport.h"

using namespace korveld;
using korveld::testing::LevelWorld;

namespace {
// The gameplay scene with one of the controller's resource lists changed.
GameManager* StartWith(LevelWorld& world, int mode, const std::function<void(GameManager&)>& change) {
    world.store().SetInt(keys::Mode.name, mode);
    // The controller lays out Open World levels at its first Start, so the
    // lists can be changed after the scene is built and before the first frame.
    GameManager* gm = world.StartLevel(mode, 0);
    change(*gm);
    return gm;
}
}  // namespace

TEST(BadContent, AMissingTruckOrTrailerResourceIsNamedAndTheLevelStillRuns) {
    LevelWorld world;
    LogCapture capture;
    GameManager* gm = StartWith(world, 0, [](GameManager& g) {
        g.trucksString[0] = "NoSuchTruck";
        g.trailersString[0] = "NoSuchTrailer";
    });
    world.Frame(1.0 / 60);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Trucks/NoSuchTruck.json: cannot be read"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Trailers/NoSuchTrailer.json: cannot be read"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "has no vehicle to drive"));
    EXPECT_FALSE(gm->vehicleObj);
    world.Step(2.5);  // the clock runs on without a truck
    EXPECT_EQ(world.TextAt(gm->timerText), "1 : 59");
    gm->MissionFail();
    world.Step(1.1);
    EXPECT_TRUE(LevelWorld::Shown(gm->missionFailPanel));
}

TEST(BadContent, AMalformedLevelResourceIsNamedWithItsParseError) {
    LevelWorld world;
    LogCapture capture;
    GameManager* gm = StartWith(world, 0, [](GameManager& g) { g.openWorldLevelsString[0] = "../scenes/Nope"; });
    world.Frame(1.0 / 60);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "stays inside assets/resources"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "the level cannot start"));
    EXPECT_FALSE(gm->levelInfo);
}

TEST(BadContent, ATargetArrayShorterThanTheTargetCountIsNamed) {
    LevelWorld world;
    LogCapture capture;
    GameObject* level = GameObject::Create("ShortLevel");
    auto* info = level->AddComponent<LevelInfo>();
    info->levelTarget = 3;
    info->checkPoints = {GameObject::Create("A"), GameObject::Create("B")};
    LevelLayout::CheckTargetArrays(*info);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "LevelInfo.checkPoints of \"ShortLevel\" has 2 entries for levelTarget 3"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);  // the empty arrays belong to other missions
}
