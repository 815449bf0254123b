// The level description's authoring helpers and its reading from a file.
#include "tests/support/TestWorld.h"

#include "engine/core/Resources.h"
#include "game/session/LevelInfo.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

// Checks the level description from three sides: its warning about objects saved visible, its
// helper that makes camera points, and its reading from a resource file. The first two build a
// LevelInfo by hand and the third loads Levels/Sample, so that test depends on the values saved
// there.
TEST(LevelInfo, CheckOKNamesEachHiddenObjectSavedShownInOrder) {
    TestWorld world;
    GameObject* level = GameObject::Create("Level7");
    auto* info = level->AddComponent<LevelInfo>();
    info->pathTriggersObj = GameObject::Create("Triggers");
    info->parkingPoint = GameObject::Create("Bay");
    info->connectingAnimObj = GameObject::Create("Rig");
    // Hidden, as it should be saved, so it must add no line: three objects are set, two are still
    // shown, and two lines are expected.
    info->connectingAnimObj->SetActive(false);
    LogCapture capture;
    info->CheckOK();
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "path trigger's obj is not disabled for Level7");
    EXPECT_EQ(lines[1].text, "parking point's obj is not disabled for Level7");
}

TEST(LevelInfo, SetCamAnimReferencesLeavesExactlyOneFreshFlight) {
    TestWorld world;
    GameObject* level = GameObject::Create("Level1");
    auto* info = level->AddComponent<LevelInfo>();
    // Three blank entries to start with. The helper must replace them, leaving 1 and not 4.
    info->cameraAnimPositions.resize(3);
    info->SetCamAnimReferences();
    ASSERT_EQ(info->cameraAnimPositions.size(), 1u);
    EXPECT_EQ(info->cameraAnimPositions[0].startPos->name, "cameraStartPos");
    EXPECT_EQ(info->cameraAnimPositions[0].endPos->name, "cameraEndPos");
    // The new points are children of the level, so they move and are destroyed with it.
    EXPECT_EQ(info->cameraAnimPositions[0].startPos->transform().parent(), &level->transform());
}

TEST(LevelInfo, ALevelFileSetsEnumerationsByNameAndPointsByPath) {
    TestWorld world;
    LogCapture capture;
    GameObject* level = Resources::Load("Levels/Sample");
    ASSERT_NE(level, nullptr);
    // Checked before the values, so a field the loader complained about shows up here first.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    auto* info = level->GetComponent<LevelInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->levelTime, 125);
    EXPECT_EQ(info->endCity, City::VENICE);
    EXPECT_EQ(info->startingVehicleType, VehicleType::Forklifter);
    EXPECT_EQ(info->parkingPoint->name, "ParkingBay");
    EXPECT_FALSE(info->parkingPoint->activeSelf());
    ASSERT_EQ(info->cameraAnimPositions.size(), 1u);
    EXPECT_EQ(info->cameraAnimPositions[0].endPos->name, "CamEnd");
    ASSERT_EQ(info->checkPoints.size(), 2u);
    EXPECT_EQ(info->checkPoints[1]->name, "CP2");
    // Turns the value back into text, so the name table is tested in both directions.
    EXPECT_EQ(std::string(EnumName(info->endCity)), "VENICE");
}
