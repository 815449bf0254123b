// Blocking screens freeze game time through named holds, and no owner can
// unfreeze the game behind another's screen.
#include "tests/support/TestWorld.h"

#include "engine/core/Time.h"
#include "game/services/TimeFreeze.h"

#include <gtest/gtest.h>

#include <optional>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(TimeFreeze, GameTimeRunsOnlyWhenTheLastHoldIsReleased) {
    TestWorld world;
    TimeFreeze& freeze = TimeFreeze::Current();
    FreezeHold pause = freeze.Hold("pause");
    FreezeHold offline = freeze.Hold("no connection");
    EXPECT_EQ(freeze.holders(), (std::vector<std::string>{"pause", "no connection"}));
    const double before = Time::time();
    world.Step(1.0);
    EXPECT_DOUBLE_EQ(Time::time(), before);  // frozen: game time stands still

    pause.Release();  // the player resumes while the connection is still lost
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    pause.Release();  // a second release changes nothing
    EXPECT_TRUE(freeze.frozen());

    {
        FreezeHold moved = std::move(offline);  // a moved hold is released once, by its new owner
    }
    EXPECT_FALSE(freeze.frozen());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    world.Step(1.0);
    EXPECT_NEAR(Time::time() - before, 1.0, 1e-6);
}

TEST(TimeFreeze, TheRunningScaleIsKeptWhileFrozenAndAppliedAtTheLastRelease) {
    TestWorld world;
    TimeFreeze& freeze = TimeFreeze::Current();
    std::optional<FreezeHold> consent{freeze.Hold("consent screen")};
    freeze.SetRunningScale(4);  // the fast-forward key pressed behind the screen
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    freeze.SetRunningScale(0);  // refused: freezing goes through a hold
    EXPECT_DOUBLE_EQ(freeze.runningScale(), 4.0);
    consent.reset();
    EXPECT_FLOAT_EQ(Time::timeScale(), 4.0f);

    Time::SetTimeScale(0);  // someone wrote the engine's clock directly
    freeze.Apply();         // a level start puts it back in line
    EXPECT_FLOAT_EQ(Time::timeScale(), 4.0f);
}

TEST(TimeFreeze, AHoldThatOutlivesItsWorldReleasesNothing) {
    FreezeHold survivor;
    {
        TestWorld world;
        survivor = TimeFreeze::Current().Hold("destroyed at teardown");
        EXPECT_TRUE(survivor.held());
    }
    EXPECT_FALSE(survivor.held());
    survivor.Release();  // no world, no service: nothing to touch
}
