// The statistics panel's texts.
#include "tests/support/TestWorld.h"

#include "game/data/Data_Container.h"
#include "game/data/PlayerDataKeys.h"
#include "game/menus/StatsManager.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

// Builds the statistics panel from bare objects, with no scene, and compares its texts on an empty
// store with those after known values are written. OpenStatsPanel shows the panel and fills the
// texts; SetStats fills them again from the store while the panel stays open.
TEST(StatsManager, ShowsTrucksLevelsDistanceEarningAndWorth) {
    TestWorld world;
    auto* stats = GameObject::Create("Stats")->AddComponent<StatsManager>();
    stats->statsPanel = GameObject::Create("Panel");
    stats->statsPanel->SetActive(false);
    auto label = [](const char* n) { return GameObject::Create(n)->AddComponent<Text>(); };
    stats->trucksOwnedText = label("Trucks");
    stats->levelsCompletedText = label("Levels");
    stats->distanceTravelledText = label("Distance");
    stats->totalMoneyEarnedText = label("Money");
    stats->companyWorthText = label("Worth");
    stats->OpenStatsPanel();
    EXPECT_TRUE(stats->statsPanel->activeSelf());
    // Truck 0 counts without a key, and the number is padded to two digits.
    EXPECT_EQ(stats->trucksOwnedText->text, "01");
    EXPECT_EQ(stats->levelsCompletedText->text, "01");
    EXPECT_EQ(stats->distanceTravelledText->text, "0.00 KM");
    world.store().SetInt(keys::VehicleUnlocked.Name(2), 1);
    world.store().SetInt(keys::VehicleUnlocked.Name(3), 5);  // only a stored 1 counts
    world.store().SetInt(keys::LevelsUnlocked.name, 4);
    world.store().SetInt(keys::CareerLevelsUnlocked.name, 6);
    world.store().SetFloat(keys::DistanceTravelled.name, 1500);
    world.store().SetInt(keys::Coins.name, 4321);
    stats->SetStats();
    EXPECT_EQ(stats->trucksOwnedText->text, "02");
    // The two counters are added with one more on top: 4 + 6 + 1 = 11, just as an empty store
    // gives 01.
    EXPECT_EQ(stats->levelsCompletedText->text, "11");
    // The stored distance is divided by 1000 and shown with two decimals.
    EXPECT_EQ(stats->distanceTravelledText->text, "1.50 KM");
    // Earnings stay at 0 although the store holds 4321 coins; the balance goes into the worth
    // alone.
    EXPECT_EQ(stats->totalMoneyEarnedText->text, "0");
    EXPECT_EQ(stats->companyWorthText->text, "4321");
    stats->CloseStatsPanel();
    EXPECT_FALSE(stats->statsPanel->activeSelf());
}
