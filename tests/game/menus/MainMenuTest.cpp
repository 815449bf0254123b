// The menu as the player meets it: first-start settings, the policy and
// profile panels, the chain of panels to a level, the Open World lock, and
// the settings panel's selections.
#include "tests/game/menus/MenuWorld.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UINavigation.h"
#include "engine/vehicle/MobileControls.h"
#include "game/menus/MenuSound.h"
#include "game/menus/ModeSelection.h"
#include "game/menus/QualityIndex.h"
#include "game/services/TimeFreeze.h"

using namespace korveld;
using korveld::testing::MenuWorld;

namespace {

TEST(MainMenu, TheFirstStartWritesOnlyTheAbsentSettingsAndShowsPolicyAndProfile) {
    MenuWorld world(false);
    world.store().SetFloat(keys::Sound.name, 0.0f);  // chosen at an earlier start
    world.Open();
    EXPECT_EQ(world.store().GetFloat(keys::Sound.name, -1), 0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(world.store().GetInt(keys::Controls.name, -1), 0);
    EXPECT_EQ(world.store().GetInt(keys::QualityLevel.name, -1), 3);
    EXPECT_TRUE(MenuWorld::Shown("Canvas/PolicyPanel"));
    EXPECT_TRUE(MenuWorld::Shown("Canvas/PlayerInfoPanel"));
    EXPECT_TRUE(MenuWorld::Shown("Canvas/MainPanel"));
    EXPECT_FALSE(MenuWorld::Shown("Canvas/TutorialPanel"));  // "Tutorial" reads 1 when absent

    // The policy panel lies over everything: the main panel's Play is covered.
    EXPECT_FALSE(world.Tap("Canvas/MainPanel/PlayButton"));
    EXPECT_TRUE(world.Tap("Canvas/PolicyPanel/AcceptButton"));
    EXPECT_EQ(world.store().GetInt(keys::PrivacyPolicy.name, 0), 1);

    MenuWorld next(false);
    next.store().SetInt(keys::PrivacyPolicy.name, 1);
    next.Open();
    EXPECT_FALSE(MenuWorld::Shown("Canvas/PolicyPanel"));
    EXPECT_TRUE(MenuWorld::Shown("Canvas/PlayerInfoPanel"));  // the profile is still not saved
}

TEST(MainMenu, OpensWithGameTimeAsTheHeldFreezesSayIt) {
    MenuWorld world(false);
    world.Returning();
    Time::SetTimeScale(0);  // left behind by a screen that wrote the clock itself
    world.Open();
    EXPECT_EQ(Time::timeScale(), 1);
    FreezeHold held = TimeFreeze::Current().Hold("a blocking screen");
    world.Open();
    EXPECT_EQ(Time::timeScale(), 0);  // a hold still standing keeps the game frozen
}

TEST(MainMenu, PlayModeTruckLevelAndBackWalkThePanelsAndStoreTheChoices) {
    MenuWorld world(false);
    world.Returning();
    world.Open();
    ASSERT_TRUE(world.Tap("Canvas/MainPanel/PlayButton"));
    EXPECT_EQ(MenuSound::lastPlayed(), "Sounds/ButtonClick");
    EXPECT_FALSE(MenuWorld::Shown("Canvas/MainPanel"));
    ASSERT_TRUE(world.Tap("Canvas/ModePanel/CareerButton"));
    EXPECT_EQ(keys::Mode.Get(world.store()), 1);
    ASSERT_TRUE(world.Tap("Canvas/VehiclePanel/BackButton"));
    ASSERT_TRUE(world.Tap("Canvas/ModePanel/BackButton"));
    EXPECT_TRUE(MenuWorld::Shown("Canvas/MainPanel"));
    EXPECT_EQ(keys::Mode.Get(world.store()), 1);  // Back changes no choice

    ASSERT_TRUE(world.Tap("Canvas/MainPanel/PlayButton"));
    ASSERT_TRUE(world.Tap("Canvas/ModePanel/CareerButton"));
    ASSERT_TRUE(world.Tap("Canvas/VehiclePanel/ContinueButton"));
    ASSERT_TRUE(world.Tap("Canvas/LevelPanel/Levels/Level1"));
    EXPECT_TRUE(MenuWorld::Shown("Canvas/LoadingPanel"));
    world.Step(3.5);
    EXPECT_TRUE(GameObject::Find("GameManager"));  // the level scene took over
}

TEST(MainMenu, OpenWorldIsLockedUntilTheFifthCareerLevelAndItsButtonOpensTheLockPanel) {
    struct Case {
        int career, openWorld;
        bool open;
    };
    for (Case c : {Case{0, 0, false}, Case{4, 0, false}, Case{5, 0, true}, Case{19, 0, true}, Case{0, 2, true}}) {
        MenuWorld world(false);
        world.Returning();
        world.store().SetInt(keys::CareerLevelsUnlocked.name, c.career);
        world.store().SetInt(keys::LevelsUnlocked.name, c.openWorld);
        world.store().SetInt(keys::Mode.name, 1);
        world.Open();
        ASSERT_TRUE(world.Tap("Canvas/MainPanel/PlayButton"));
        const std::string at = "career " + std::to_string(c.career) + ", open world " + std::to_string(c.openWorld);
        EXPECT_EQ(MenuWorld::Shown("Canvas/ModePanel/OpenWorldButton/LockBadge"), !c.open) << at;
        ASSERT_TRUE(world.Tap("Canvas/ModePanel/OpenWorldButton")) << at;
        EXPECT_EQ(keys::Mode.Get(world.store()), c.open ? 0 : 1) << at;
        EXPECT_EQ(MenuWorld::Shown("Canvas/VehiclePanel"), c.open) << at;
        EXPECT_EQ(MenuWorld::Shown("Canvas/ModePanel/ModeLockPanel"), !c.open) << at;
        if (!c.open) {
            ASSERT_TRUE(world.Tap("Canvas/ModePanel/ModeLockPanel/Box/OkButton"));
            EXPECT_FALSE(MenuWorld::Shown("Canvas/ModePanel/ModeLockPanel"));
            EXPECT_TRUE(world.Tap("Canvas/ModePanel/CareerButton")) << at;  // Career stays open
        }
    }
}

TEST(MainMenu, TheKeyboardWalksThePanelsWithTabEnterAndEscape) {
    MenuWorld world(false);
    world.Returning();
    world.Open();
    Selectable* play = GameObject::Find("Canvas/MainPanel/PlayButton")->GetComponent<Selectable>();
    for (int i = 0; i < 30 && UINavigation::selected() != play; ++i) UINavigation::Next();
    ASSERT_EQ(UINavigation::selected(), play);
    EXPECT_TRUE(UINavigation::Submit());
    world.StepFrames(1);
    EXPECT_TRUE(MenuWorld::Shown("Canvas/ModePanel"));
    EXPECT_EQ(UINavigation::selected(), nullptr);  // the pressed button went with its panel
    EXPECT_TRUE(UINavigation::Cancel());           // Escape: the mode panel's Back
    world.StepFrames(1);
    EXPECT_TRUE(MenuWorld::Shown("Canvas/MainPanel"));
    EXPECT_TRUE(UINavigation::Cancel());  // on the main panel Escape asks to quit
    EXPECT_TRUE(MenuWorld::Shown("Canvas/QuitPanel"));
    EXPECT_TRUE(UINavigation::Cancel());  // and again says no
    EXPECT_FALSE(MenuWorld::Shown("Canvas/QuitPanel"));
    EXPECT_FALSE(Application::quitRequested());
}

TEST(MainMenu, QuitAsksFirstAndDecliningThePolicyEndsTheGame) {
    MenuWorld world(false);
    world.Returning();
    world.Open();
    ASSERT_TRUE(world.Tap("Canvas/MainPanel/QuitButton"));
    EXPECT_FALSE(Application::quitRequested());
    ASSERT_TRUE(world.Tap("Canvas/QuitPanel/Box/NoButton"));
    EXPECT_FALSE(MenuWorld::Shown("Canvas/QuitPanel"));
    ASSERT_TRUE(world.Tap("Canvas/MainPanel/QuitButton"));
    ASSERT_TRUE(world.Tap("Canvas/QuitPanel/Box/YesButton"));
    EXPECT_TRUE(Application::quitRequested());

    MenuWorld first;
    ASSERT_TRUE(first.Tap("Canvas/PolicyPanel/DeclineButton"));
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_FALSE(first.store().HasKey(keys::PrivacyPolicy.name));  // asked again at the next start
}

// The settings panel as the player opens it from the main menu.
struct SettingsPanel : ::testing::Test {
    MenuWorld world{false};
    int clicksBeforeOpening = 0;
    void Open() {
        world.Returning();
        world.Open();
        clicksBeforeOpening = MenuSound::playedCount();
        ASSERT_TRUE(world.Tap("Canvas/MainPanel/SettingsButton"));
    }
};

TEST_F(SettingsPanel, TheFirstOpeningSelectsTheStoredChoicesSilentlyAndLaterChoicesClick) {
    Open();
    // The stored step 3 is high: the engine's index 2 in the menu and in the panel alike.
    EXPECT_TRUE(MenuWorld::Shown("Canvas/SettingsPanel/HighButton/Hover"));
    EXPECT_FALSE(MenuWorld::Shown("Canvas/SettingsPanel/LowButton/Hover"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(MenuWorld::Shown("Canvas/SettingsPanel/ButtonsButton/Hover"));
    EXPECT_EQ(MenuSound::playedCount(), clicksBeforeOpening + 1);  // the settings button's own click only
    ASSERT_TRUE(world.Tap("Canvas/SettingsPanel/LowButton"));
    EXPECT_EQ(MenuSound::playedCount(), clicksBeforeOpening + 2);
    EXPECT_EQ(world.store().GetInt(keys::QualityLevel.name, 0), 1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    ASSERT_TRUE(world.Tap("Canvas/SettingsPanel/DecreaseButton"));  // at low it stays low
    EXPECT_EQ(world.store().GetInt(keys::QualityLevel.name, 0), 1);
    ASSERT_TRUE(world.Tap("Canvas/SettingsPanel/TiltButton"));
    EXPECT_EQ(MobileControls::scheme(), MobileControls::Tilt);
    EXPECT_EQ(world.store().GetInt(keys::Controls.name, -1), 1);
}

TEST_F(SettingsPanel, AStoredControlsOfFiveSelectsTheSteeringWheelAndStoresTwo) {
    world.store().SetInt(keys::Controls.name, 5);
    Open();
    EXPECT_TRUE(MenuWorld::Shown("Canvas/SettingsPanel/SteeringButton/Hover"));
    EXPECT_EQ(world.store().GetInt(keys::Controls.name, -1), 2);
    EXPECT_EQ(MobileControls::scheme(), MobileControls::SteeringWheel);
}

TEST_F(SettingsPanel, MovingTheSliderStoresTheVolumeAndSetsIt) {
    Open();
    auto* slider = GameObject::Find("Canvas/SettingsPanel/SoundSlider")->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), 1.0f);  // the first start stored 1
    const Rect r = slider->gameObject().GetComponent<RectTransform>()->screenRect();
    UIEvents::PointerDown({r.x + r.width * 0.9f, r.center().y});
    UIEvents::PointerMove({r.x + r.width * 0.3f, r.center().y});  // dragged
    UIEvents::PointerUp({r.x + r.width * 0.3f, r.center().y});
    EXPECT_NEAR(world.store().GetFloat(keys::Sound.name, -1), 0.3f, 1e-4f);
    EXPECT_NEAR(AudioListener::volume(), 0.3f, 1e-4f);
}

TEST(QualityStep, OneStoredStepMeansOneEngineIndexWherever) {
    EXPECT_EQ(QualityIndexOfStep(1), 0);
    EXPECT_EQ(QualityIndexOfStep(3), 2);
    EXPECT_EQ(QualityIndexOfStep(0), 0);  // a stored value outside the steps takes the nearest
    EXPECT_EQ(QualityIndexOfStep(7), 2);
}

}  // namespace
