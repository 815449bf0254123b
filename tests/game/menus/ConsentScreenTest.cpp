// The first-launch consent screen of the start-up scene: shown once with the
// game standing still, either answer stored and the loader moving on; later
// launches go straight on.
#include "tests/game/menus/MenuWorld.h"

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "game/services/ServiceKeys.h"
#include "game/services/TimeFreeze.h"

using namespace korveld;
using korveld::testing::MenuWorld;

namespace {

// Each answer gets a new world, so the first one's stored consent cannot hide the panel from the
// second.
TEST(ConsentScreen, TheFirstLaunchWaitsFrozenForAnAnswerAndEitherAnswerMovesOn) {
    for (const char* answer : {"YesButton", "NoButton"}) {
        MenuWorld world(false);
        world.Open("StartUp");
        // Two seconds pass without an answer, to show that the screen does not give way by itself.
        world.Step(2);
        EXPECT_TRUE(MenuWorld::Shown("Canvas/ConsentPanel")) << answer;
        EXPECT_EQ(Time::timeScale(), 0) << answer;
        EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
        ASSERT_TRUE(world.Tap(std::string("Canvas/ConsentPanel/") + answer));
        // Game time runs again as soon as the answer is tapped, before the menu has loaded.
        EXPECT_EQ(Time::timeScale(), 1) << answer;
        EXPECT_EQ(keys::IsConsentSetted.Get(world.store()), 1);
        EXPECT_EQ(keys::ConsentValue.Get(world.store()), std::string(answer) == "YesButton" ? 1 : 0);
        EXPECT_FALSE(MenuWorld::Shown("Canvas/ConsentPanel")) << answer;
        world.Step(3.5);
        EXPECT_TRUE(MenuWorld::Shown("Canvas/MainPanel")) << answer;
    }
}

// The second hold is taken while the consent screen still has its own. The answer ends only the
// consent hold, so the scale stays 0 until the other is released as well.
TEST(ConsentScreen, AnAnswerGivenBehindAnotherBlockingScreenLeavesTheGameFrozen) {
    MenuWorld world(false);
    world.Open("StartUp");
    FreezeHold other = TimeFreeze::Current().Hold("no connection");
    ASSERT_TRUE(world.Tap("Canvas/ConsentPanel/YesButton"));
    EXPECT_EQ(Time::timeScale(), 0);
    other.Release();
    EXPECT_EQ(Time::timeScale(), 1);
}

// The key must be stored before the scene opens. ConsentValue is left unset, so it is the first
// key alone that decides whether the panel shows.
TEST(ConsentScreen, ALaterLaunchShowsNoPanelAndLoadsTheMenuAtOnce) {
    MenuWorld world(false);
    world.store().SetInt(keys::IsConsentSetted.name, 1);
    world.Open("StartUp");
    EXPECT_FALSE(MenuWorld::Shown("Canvas/ConsentPanel"));
    EXPECT_EQ(Time::timeScale(), 1);
    world.Step(3.5);
    EXPECT_TRUE(MenuWorld::Shown("Canvas/MainPanel"));
}

}  // namespace
