// The saved progress keys as a fresh install and the menus see them.
#include "support/TestWorld.h"

#include "game/data/DatabaseManager.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
struct SavedProgress : ::testing::Test {
    TestWorld world;
    DatabaseManager* db = GameObject::Create("Database")->AddComponent<DatabaseManager>();
};
}  // namespace

TEST_F(SavedProgress, AFreshInstallReadsZerosEmptyNamesAndTheTutorialAsDone) {
    EXPECT_EQ(db->GetCurrentVehicle(), 0);
    EXPECT_EQ(db->GetOpenWorldLevelsUnlocked(), 0);
    EXPECT_EQ(db->GetCareerLevelsUnlocked(), 0);
    EXPECT_EQ(db->CurrentLevel(), 0);
    EXPECT_EQ(db->CurrentMode(), 0);
    EXPECT_EQ(db->GetGameEarning(), 0);
    EXPECT_FLOAT_EQ(db->GetDistanceTravelled(), 0.0f);
    EXPECT_EQ(db->GetPlayerName(), "");
    EXPECT_EQ(db->GetCompanyName(), "");
    EXPECT_FALSE(db->IsUserInfoSet());
    EXPECT_EQ(db->GetTutorialValue(), 1);
    EXPECT_EQ(db->GetVehicleUnlocked(3), 0);
}

TEST_F(SavedProgress, EachSetterWritesItsOwnKey) {
    db->SetVehicleUnlocked(3);
    db->SetCurrentVehicle(2);
    db->SetOpenWorldLevelsUnlocked(4);
    db->SetCareerLevelsUnlocked(5);
    db->SetCurrentLevel(6);
    db->SetCurrentMode(1);
    db->SetPlayerImage(7);
    db->SetCompanyImage(8);
    db->SetUserInfo();
    KeyValueStore& s = world.store();
    EXPECT_EQ(s.GetInt("Vehicle3"), 1);
    EXPECT_EQ(db->GetVehicleUnlocked(3), 1);
    EXPECT_EQ(s.GetInt("CurrentVehicle"), 2);
    EXPECT_EQ(s.GetInt("LevelsUnlocked"), 4);
    EXPECT_EQ(s.GetInt("CareerLevelsUnlocked"), 5);
    EXPECT_EQ(s.GetInt("CurrentLevel"), 6);
    EXPECT_EQ(s.GetInt("Mode"), 1);
    EXPECT_EQ(s.GetInt("PlayerImage"), 7);
    EXPECT_EQ(s.GetInt("CompanyImage"), 8);
    EXPECT_EQ(s.GetInt("UserInfoSet"), 1);
}

TEST_F(SavedProgress, DistanceAndEarningSettersAddTheirIncrement) {
    db->SetDistanceTravelled(120.5f);
    db->SetDistanceTravelled(120.5f);
    EXPECT_FLOAT_EQ(world.store().GetFloat("DistanceTravelled"), 241.0f);
    world.store().SetInt("GameEarning", 100);
    db->SetGameEarning(50);
    EXPECT_EQ(db->GetGameEarning(), 150);
}

TEST_F(SavedProgress, NamesAreStoredInUpperCaseAndAnyNonZeroProfileFlagCounts) {
    db->SetPlayerName("ann");
    db->SetCompanyName("Road Kings ltd");
    EXPECT_EQ(world.store().GetString("PlayerName"), "ANN");
    EXPECT_EQ(db->GetCompanyName(), "ROAD KINGS LTD");
    db->SetPlayerName("zoë");
    db->SetCompanyName("łódź transport");
    EXPECT_EQ(db->GetPlayerName(), "ZOË");
    EXPECT_EQ(db->GetCompanyName(), "ŁÓDŹ TRANSPORT");
    world.store().SetInt("UserInfoSet", 7);
    EXPECT_TRUE(db->IsUserInfoSet());
}

TEST_F(SavedProgress, GenericAccessorsUseTheirDefaultsAndAnyKey) {
    EXPECT_EQ(db->GetGenericInt("Achievement1Available"), 0);
    EXPECT_FLOAT_EQ(db->GetGenericFloat("Sound"), 0.0f);
    EXPECT_EQ(db->GetGenericString("Anything"), "");
    db->SetGenericInt("Achievement1Available", 1);
    db->SetGenericFloat("Sound", 0.5f);
    db->SetGenericString("Anything", "x");
    EXPECT_EQ(db->GetGenericInt("Achievement1Available"), 1);
    EXPECT_FLOAT_EQ(db->GetGenericFloat("Sound"), 0.5f);
    EXPECT_EQ(db->GetGenericString("Anything"), "x");
}

TEST_F(SavedProgress, ASecondManagerFromALaterSceneRemovesItsObjectAndTheFirstStays) {
    Ref<GameObject> first = &db->gameObject();
    world.scenes().LoadNow("Menu", LoadSceneMode::Single);
    Ref<GameObject> later = GameObject::Create("LaterDatabase");
    later->AddComponent<DatabaseManager>();
    world.Frame(1.0 / 60);
    EXPECT_TRUE(first);
    EXPECT_FALSE(later);
    EXPECT_EQ(DatabaseManager::Instance(), db);
}
