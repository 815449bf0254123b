// The truck and level panels: paging, the bars easing at the frame's factor,
// buying with too few and with enough coins, truck 0 always owned, and the
// level buttons opened from each mode's counter.
#include "tests/game/menus/MenuWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/data/Data_Container.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/VehicleSelection.h"

using namespace korveld;
using korveld::testing::MenuWorld;

namespace {

// Takes the truck and level panels through paging, buying and unlocking, and compares the shown
// widgets with the wallet and the stored keys. The fixture writes a returning player's keys before
// the scene opens, then taps its way from the main panel through career mode to the trucks. Taps
// cover what a player can reach; the panel pointer is for the rest, such as paging beyond the last
// truck or adding one to the lists. The level tests store a mode and its counters first and show
// the panel afterwards, since its buttons take their state when it is shown.
struct TruckPanel : ::testing::Test {
    MenuWorld world{false};
    VehicleSelection* panel = nullptr;
    void SetUp() override {
        world.Returning();
        world.Open();
        ASSERT_TRUE(world.Tap("Canvas/MainPanel/PlayButton"));
        ASSERT_TRUE(world.Tap("Canvas/ModePanel/CareerButton"));
        panel = GameObject::Find("Canvas/VehiclePanel")->GetComponent<VehicleSelection>();
    }
    static constexpr const char* kVp = "Canvas/VehiclePanel";
    static std::string At(const char* child) { return std::string(kVp) + "/" + child; }
};

TEST_F(TruckPanel, TruckZeroIsOwnedUnwrittenAndTheNextOneShowsItsPrice) {
    EXPECT_TRUE(MenuWorld::Shown(At("ContinueButton")));
    EXPECT_FALSE(MenuWorld::Shown(At("PrevButton")));
    // Truck 0 can be continued with although nothing is stored for it, so its ownership does not
    // depend on a key.
    EXPECT_FALSE(world.store().HasKey("Vehicle0"));
    EXPECT_EQ(MenuWorld::Text(At("TruckName")), "CITY HAULER");
    ASSERT_TRUE(world.Tap(At("NextButton")));
    EXPECT_EQ(MenuWorld::Text(At("BuyButton/Label")), "BUY: 5000");
    EXPECT_EQ(MenuWorld::Text(At("TruckName")), "ROAD RUNNER");
    EXPECT_FALSE(MenuWorld::Shown(At("ContinueButton")));
    // Previews are numbered from 1 and trucks from 0: the second truck is Truck2Preview here, but
    // its purchase is stored as Vehicle1.
    EXPECT_TRUE(MenuWorld::Shown("Showroom/Turntable/Truck2Preview"));
    EXPECT_FALSE(MenuWorld::Shown("Showroom/Turntable/Truck1Preview"));
    ASSERT_TRUE(world.Tap(At("PrevButton")));
    EXPECT_TRUE(MenuWorld::Shown(At("ContinueButton")));
    EXPECT_FALSE(MenuWorld::Shown(At("PrevButton")));
}

TEST_F(TruckPanel, BuyingNeedsThePriceAndAnEqualBalanceIsEnough) {
    Data_Container& wallet = Data_Container::Get();
    ASSERT_TRUE(world.Tap(At("NextButton")));
    // One coin below the price of 5000. The refusal must leave the balance as it was and write no
    // ownership key.
    wallet.SetCoins(4999);
    ASSERT_TRUE(world.Tap(At("BuyButton")));
    EXPECT_TRUE(MenuWorld::Shown(At("NotEnoughCashPanel")));
    EXPECT_EQ(wallet.Coins(), 4999);
    EXPECT_FALSE(world.store().HasKey("Vehicle1"));
    // The message has to be closed before the next purchase, because a panel lying over the buy
    // button would take the press.
    ASSERT_TRUE(world.Tap(At("NotEnoughCashPanel/Box/OkButton")));

    wallet.SetCoins(5000);
    EXPECT_EQ(MenuWorld::Text(At("CoinsText")), "5000 COINS");
    ASSERT_TRUE(world.Tap(At("BuyButton")));
    EXPECT_EQ(wallet.Coins(), 0);
    EXPECT_EQ(world.store().GetInt("Vehicle1", 0), 1);
    // Both balance labels follow the purchase in the same frame.
    EXPECT_EQ(MenuWorld::Text(At("CoinsText")), "0 COINS");
    EXPECT_EQ(MenuWorld::Text("Canvas/CoinsBar"), "0 COINS");
    EXPECT_TRUE(MenuWorld::Shown(At("ContinueButton")));
    ASSERT_TRUE(world.Tap(At("ContinueButton")));
    EXPECT_EQ(keys::CurrentVehicle.Get(world.store()), 1);
}

TEST_F(TruckPanel, PagingPastTheEndsOnlyClicksAndTheBarsEaseAtFiveTimesTheFrameTime) {
    auto* race = GameObject::Find(At("RaceRow/Track/RaceFillBar"))->GetComponent<Image>();
    const float before = race->fillAmount();
    world.StepFrames(1);
    // One 1/60 s frame closes 5/60 of the gap to truck 0's 0.45.
    EXPECT_NEAR(race->fillAmount(), before + (0.45f - before) * 5.0f / 60.0f, 1e-4f);
    // Each of these 120 frames leaves 55/60 of the gap, and 55/60 to the power of 120 is about
    // 0.00003, so the bar has practically arrived well within the tolerance of 0.01.
    world.Step(2);
    EXPECT_NEAR(race->fillAmount(), 0.45f, 0.01f);
    // Three steps reach the last truck, index 3, and the other three must leave it there. Next is
    // called directly because its button is hidden at the end and could not be tapped.
    for (int i = 0; i < 6; ++i) panel->Next();
    EXPECT_EQ(panel->currentVehicle, 3);
    EXPECT_FALSE(MenuWorld::Shown(At("NextButton")));
    panel->Next();
    EXPECT_EQ(panel->currentVehicle, 3);
}

TEST_F(TruckPanel, BuyingTheFifthTruckMarksTheAchievementOnlyWhileUnclaimed) {
    for (int claimed : {0, 1}) {
        world.store().SetInt(keys::Achievement2Claimed.name, claimed);
        // Clears the mark of the pass before; otherwise the 1 written while unclaimed would still
        // be read in the claimed pass, which expects 0.
        world.store().DeleteKey(keys::Achievement2Available.name);
        // The content ends at index 3, so a fifth truck is added at index 4. Resizing fills only
        // the new places, with a price of 100 that the 1000 coins cover, and leaves the first four
        // as they are.
        panel->prices.resize(5, 100);
        panel->vehiclesUnlocked.resize(5, false);
        panel->currentVehicle = 4;
        Data_Container::Get().SetCoins(1000);
        panel->BuyVehicle();
        EXPECT_EQ(keys::Achievement2Available.Get(world.store()), claimed ? 0 : 1) << "claimed " << claimed;
    }
}

TEST(LevelPanel, ButtonsOpenUpToTheCurrentModesCounterAndNeverPastTheLevelsThereAre) {
    struct Case {
        // Mode 1 goes by the career counter and mode 0 by the open-world one. The open buttons are
        // the counter plus one, capped at the levels there are: 3 gives 4, 25 gives 20, and 5 with
        // three levels gives 3.
        int mode, careerCounter, openWorldCounter, levelsMade, open;
    };
    // levelsMade 0: as the content has them (20 a mode); fewer stands for a build with fewer levels.
    for (Case c : {Case{1, 0, 3, 0, 1}, Case{0, 0, 3, 0, 4}, Case{1, 25, 0, 0, 20}, Case{0, 0, 0, 0, 1},
                   Case{1, 25, 0, 2, 2}, Case{0, 0, 5, 3, 3}}) {
        // A new world for each case keeps the counters and the changed level counts of one case
        // out of the next.
        MenuWorld world(false);
        world.Returning();
        world.store().SetInt(keys::Mode.name, c.mode);
        world.store().SetInt(keys::CareerLevelsUnlocked.name, c.careerCounter);
        world.store().SetInt(keys::LevelsUnlocked.name, c.openWorldCounter);
        world.Open();
        // The panel is still hidden at this point, so a lookup limited to shown objects would
        // return null.
        GameObject* panel = MenuWorld::Any("Canvas/LevelPanel");
        ASSERT_TRUE(panel);
        if (c.levelsMade > 0) {
            auto* levels = panel->GetComponent<LevelSelection>();
            levels->careerLevelCount = levels->openWorldLevelCount = c.levelsMade;
        }
        // The level counts above have to be in place before this, as showing the panel is what
        // sets the buttons.
        panel->SetActive(true);
        for (int b = 0; b < 20; ++b) {
            const std::string button = "Canvas/LevelPanel/Levels/Level" + std::to_string(b + 1);
            // Buttons are named from 1 while b runs from 0: with four open, b 0 to 3 are Level1 to
            // Level4, and Level5 is the first with a lock.
            const bool open = b < c.open;
            EXPECT_EQ(GameObject::Find(button)->GetComponent<Button>()->interactable, open) << button;
            EXPECT_EQ(MenuWorld::Shown(button + "/LockBadge"), !open) << button;
        }
    }
}

TEST(LevelPanel, ALevelUnlockedSinceTheLastShowingShowsOpenTheNextTime) {
    MenuWorld world(false);
    world.Returning();
    world.store().SetInt(keys::Mode.name, 1);
    world.Open();
    GameObject* panel = MenuWorld::Any("Canvas/LevelPanel");
    panel->SetActive(true);
    EXPECT_TRUE(MenuWorld::Shown("Canvas/LevelPanel/Levels/Level2/LockBadge"));
    panel->SetActive(false);
    // Written while the panel is hidden, so only a fresh look at the counter on the next showing
    // can take the lock off Level2.
    world.store().SetInt(keys::CareerLevelsUnlocked.name, 1);
    panel->SetActive(true);
    EXPECT_FALSE(MenuWorld::Shown("Canvas/LevelPanel/Levels/Level2/LockBadge"));
    ASSERT_TRUE(world.Tap("Canvas/LevelPanel/Levels/Level2"));
    // The stored level counts from 0, so Level2 is kept as 1.
    EXPECT_EQ(keys::CurrentLevel.Get(world.store()), 1);
    EXPECT_TRUE(MenuWorld::Shown("Canvas/LoadingPanel"));
}

}  // namespace
