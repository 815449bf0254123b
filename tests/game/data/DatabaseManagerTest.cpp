// The saved progress keys as a fresh install and the menus see them.
#include "tests/support/TestWorld.h"

#include "game/data/DatabaseManager.h"
#include "game/data/PlayerDataKeys.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
// Members are built in the order they are declared, so the world must stay above db: the manager's
// object is created in a world that already exists.
struct SavedProgress : ::testing::Test {
    TestWorld world;
    DatabaseManager* db = GameObject::Create("Database")->AddComponent<DatabaseManager>();
};
}  // namespace

// Nothing is written first, so each value is the getter's default for an absent key. The tutorial
// is the one whose default is 1 instead of zero or empty.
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

// The numbers 2 to 8 differ from key to key, so a setter that wrote to a neighbour's key would
// show. Reading the store directly also catches a getter and setter that agree on the wrong key.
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
    // Vehicle unlocks are a family of keys, one for each vehicle, with the name built from the
    // index.
    EXPECT_EQ(s.GetInt(keys::VehicleUnlocked.Name(3)), 1);
    EXPECT_EQ(db->GetVehicleUnlocked(3), 1);
    EXPECT_EQ(s.GetInt(keys::CurrentVehicle.name), 2);
    EXPECT_EQ(s.GetInt(keys::LevelsUnlocked.name), 4);
    EXPECT_EQ(s.GetInt(keys::CareerLevelsUnlocked.name), 5);
    EXPECT_EQ(s.GetInt(keys::CurrentLevel.name), 6);
    EXPECT_EQ(s.GetInt(keys::Mode.name), 1);
    EXPECT_EQ(s.GetInt(keys::PlayerImage.name), 7);
    EXPECT_EQ(s.GetInt(keys::CompanyImage.name), 8);
    EXPECT_EQ(s.GetInt(keys::UserInfoSet.name), 1);
}

// These two setters add to the stored value where the others replace it: 120.5 twice gives 241,
// and 50 on top of 100 gives 150. Calling one twice for the same trip would count it twice.
TEST_F(SavedProgress, DistanceAndEarningSettersAddTheirIncrement) {
    db->SetDistanceTravelled(120.5f);
    db->SetDistanceTravelled(120.5f);
    EXPECT_FLOAT_EQ(world.store().GetFloat(keys::DistanceTravelled.name), 241.0f);
    world.store().SetInt(keys::GameEarning.name, 100);
    db->SetGameEarning(50);
    EXPECT_EQ(db->GetGameEarning(), 150);
}

// The upper case is made on writing, as the store itself holds ANN. Letters such as ë and ł take
// several bytes in UTF-8, so converting byte by byte would not be enough. The profile flag is true
// for 7 as well as for the 1 that SetUserInfo writes.
TEST_F(SavedProgress, NamesAreStoredInUpperCaseAndAnyNonZeroProfileFlagCounts) {
    db->SetPlayerName("ann");
    db->SetCompanyName("Road Kings ltd");
    EXPECT_EQ(world.store().GetString(keys::PlayerName.name), "ANN");
    EXPECT_EQ(db->GetCompanyName(), "ROAD KINGS LTD");
    db->SetPlayerName("zoë");
    db->SetCompanyName("łódź transport");
    EXPECT_EQ(db->GetPlayerName(), "ZOË");
    EXPECT_EQ(db->GetCompanyName(), "ŁÓDŹ TRANSPORT");
    world.store().SetInt(keys::UserInfoSet.name, 7);
    EXPECT_TRUE(db->IsUserInfoSet());
}

// An absent key reads as 0, 0.0 or an empty string according to the accessor's type, and a free
// name works as well as one from the key table.
TEST_F(SavedProgress, GenericAccessorsUseTheirDefaultsAndAnyKey) {
    EXPECT_EQ(db->GetGenericInt(keys::Achievement1Available.name), 0);
    EXPECT_FLOAT_EQ(db->GetGenericFloat(keys::Sound.name), 0.0f);
    EXPECT_EQ(db->GetGenericString("Anything"), "");
    db->SetGenericInt(keys::Achievement1Available.name, 1);
    db->SetGenericFloat(keys::Sound.name, 0.5f);
    db->SetGenericString("Anything", "x");
    EXPECT_EQ(db->GetGenericInt(keys::Achievement1Available.name), 1);
    EXPECT_FLOAT_EQ(db->GetGenericFloat(keys::Sound.name), 0.5f);
    EXPECT_EQ(db->GetGenericString("Anything"), "x");
}

// The first manager outlives a Single scene load and remains the Instance. A later one removes its
// whole object, not just its component, which the Ref shows by turning false after a frame.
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
