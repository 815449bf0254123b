// Engine services live in their world and are all made together on first use,
// so none needs making later inside a physics step or the end of a frame.
#include "support/TestWorld.h"

#include "engine/audio/AudioSystem.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(WorldService, TheFirstUseOfOneServiceMakesThemAll) {
    TestWorld world;
    EXPECT_EQ(world.System<InputSystem>(), nullptr);
    EXPECT_EQ(world.System<AudioSystem>(), nullptr);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_NE(world.System<InputSystem>(), nullptr);
    EXPECT_NE(world.System<AudioSystem>(), nullptr);
    {
        TestWorld inner;  // another world has its own
        EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    }
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
}
