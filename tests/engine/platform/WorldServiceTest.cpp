// Engine services live in their world: made on first use, found by type, and
// never shared with another world.
#include "tests/support/TestWorld.h"

#include "engine/audio/AudioSystem.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(WorldService, MadeOnFirstUseAndKeptPerWorld) {
    TestWorld world;
    EXPECT_EQ(world.FindService<InputSystem>(), nullptr);
    InputSystem& input = WorldService<InputSystem>();
    EXPECT_EQ(world.FindService<InputSystem>(), &input);
    EXPECT_EQ(&WorldService<InputSystem>(), &input);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    {
        TestWorld inner;  // another world has its own, from the defaults
        EXPECT_EQ(inner.FindService<InputSystem>(), nullptr);
        EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
        EXPECT_NE(&WorldService<InputSystem>(), &input);
    }
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(&WorldService<InputSystem>(), &input);
}

namespace {
// Records the order of destruction and what each service still finds then.
std::vector<std::string>* journal = nullptr;
struct First : Service {
    ~First() override { journal->push_back("first"); }
};
struct Second : Service {
    ~Second() override {
        journal->push_back(std::string("second sees first: ") + (FindWorldService<First>() ? "yes" : "no"));
    }
};
struct Stepped : WorldSystem {
    int steps = 0;
    void FixedStep(double) override {
        ++steps;
        // A service made inside a step joins the walk without disturbing it.
        WorldService<Second>();
    }
};
}  // namespace

TEST(WorldService, ServicesMadeInsideAStepJoinAndAreDestroyedInReverseOrder) {
    std::vector<std::string> lines;
    journal = &lines;
    {
        TestWorld world;
        WorldService<First>();
        Stepped& stepped = WorldService<Stepped>();
        world.Step(0.1);
        EXPECT_GT(stepped.steps, 0);
        EXPECT_NE(world.FindService<Second>(), nullptr);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "second sees first: yes");
    EXPECT_EQ(lines[1], "first");
    journal = nullptr;
}
