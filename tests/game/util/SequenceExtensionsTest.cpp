// Delayed and conditional one-shot calls.
#include "tests/support/TestWorld.h"

#include "game/util/SequenceExtensions.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
// Exercises one-shot callbacks that a SequenceExtensions component holds until a time has passed
// or a condition is met. A test hands over a callback, steps the world and counts how often it
// ran, usually through the shared counter. The world is declared before the component because
// members are initialised in order and the Runner object has to be created inside it.
struct DelayedCalls : ::testing::Test {
    TestWorld world;
    SequenceExtensions* calls = GameObject::Create("Runner")->AddComponent<SequenceExtensions>();
    int fired = 0;
    std::function<void()> Count() {
        return [this] { ++fired; };
    }
};
}  // namespace

TEST_F(DelayedCalls, GameTimeCallsWaitWhilePausedAndRealTimeCallsDoNot) {
    int gameCalls = 0, realCalls = 0;
    Time::SetTimeScale(0);
    calls->ReturnEventAfterTime(0.5f, [&] { ++gameCalls; });
    calls->ReturnEventAfterTime_RealTime(0.5f, [&] { ++realCalls; });
    world.Step(2);
    EXPECT_EQ(gameCalls, 0);
    EXPECT_EQ(realCalls, 1);
    Time::SetTimeScale(1);
    // Time spent paused does not count: 0.45 s after resuming is still short of 0.5 s, and the
    // next 0.1 s passes it.
    world.Step(0.45);
    EXPECT_EQ(gameCalls, 0);
    world.Step(0.1);
    EXPECT_EQ(gameCalls, 1);
    world.Step(2);
    EXPECT_EQ(gameCalls, 1);  // exactly once
    EXPECT_EQ(realCalls, 1);
}

// Even with no wait the callback is left to the next frame, so a caller can finish its own work
// before it runs.
TEST_F(DelayedCalls, AZeroWaitNeverCallsInsideTheCall) {
    calls->ReturnEventAfterTime(0, Count());
    calls->ReturnEventAfterTime_RealTime(0, Count());
    EXPECT_EQ(fired, 0);
    world.Frame(1.0 / 60);
    EXPECT_EQ(fired, 2);
}

TEST_F(DelayedCalls, APendingCallIsDroppedWhenItsHostIsDeactivated) {
    calls->ReturnEventAfterTime(0.5f, Count());
    calls->ReturnEventAfterTime_RealTime(0.5f, Count());
    calls->gameObject().SetActive(false);
    // Switching the host back on does not revive the calls, though the 1 s step is twice their
    // wait.
    calls->gameObject().SetActive(true);
    world.Step(1);
    EXPECT_EQ(fired, 0);
}

TEST_F(DelayedCalls, ScreenBlackAtOrAbove95PercentCallsAtOnceElseAfterAPhysicsStep) {
    auto* fade = GameObject::Create("Fade")->AddComponent<Image>();
    // Exactly 0.95 already counts as black; 0.94 below has to wait.
    fade->color.a = 0.95f;
    calls->ReturnEventWhenScreenIsBlack(fade, Count());
    EXPECT_EQ(fired, 1);  // synchronously, inside the call

    fade->color.a = 0.94f;
    calls->ReturnEventWhenScreenIsBlack(fade, Count());
    world.Step(0.5);
    EXPECT_EQ(fired, 1);
    Time::SetTimeScale(0);
    fade->color.a = 1.0f;
    world.Step(0.5);
    EXPECT_EQ(fired, 1);  // no physics step while paused
    Time::SetTimeScale(1);
    world.Step(0.05);
    EXPECT_EQ(fired, 2);
}

TEST_F(DelayedCalls, AConsentWaitWithoutAQueryIsDroppedWithAnError) {
    LogCapture capture;
    // A missing query must not pass for consent, so the callback is dropped rather than run.
    calls->WaitUntilConsentIsTaken(nullptr, Count());
    world.Step(0.5);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "needs a consent query"));
}
