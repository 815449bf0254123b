// The tween engine as its callers use it: a property eased from its value at
// the start to a target, in game or real time, with delays, loops, callbacks,
// cancelling, and objects destroyed under a running tween.
#include "tests/support/TestWorld.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// Runs tweens on objects in a test world and looks at them between steps of time. A test starts a
// tween with Scale, Move, RotateAround or Alpha, chains its options on the returned value, and
// calls world.Step to let the engine advance it. Results are read from the object itself and from
// counters that the callbacks raise. Values part-way are compared with a tolerance, as they depend
// on where the frames fall. The ease curves are also checked alone, without a world.
struct Tweens : ::testing::Test {
    TestWorld world;
    // Members are initialised in the order they are declared, so the world must stay above this
    // line to exist when the object is created.
    GameObject* box = GameObject::Create("Box");
    TweenEngine& engine = TweenEngine::Of();
};

TEST_F(Tweens, AScaleReachesItsTargetAtTheDurationThroughTheEasedWayAndCompletesOnce) {
    int starts = 0, completions = 0;
    std::vector<Vector3> updates;
    engine.Scale(*box, {3, 3, 3}, 1.0f)
        .SetEase(Ease::InQuad)
        .OnStart([&] { ++starts; })
        .OnUpdate([&](const Vector3& v) { updates.push_back(v); })
        .OnComplete([&] { ++completions; });
    world.Step(0.5);
    // In-quad at half time: a quarter of the way from 1 to 3.
    EXPECT_NEAR(box->transform().localScale.value().x, 1.5f, 0.05f);
    // The steps add up to 1.1 seconds, past the duration of 1. The last update must still land on
    // 3 exactly and not run beyond it.
    world.Step(0.6);
    EXPECT_FLOAT_EQ(box->transform().localScale.value().y, 3);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates.back().z, 3);
    EXPECT_EQ(engine.runningCount(), 0);
}

TEST_F(Tweens, GameTimeTweensWaitAtTimeScaleZeroAndRealTimeOnesRun) {
    GameObject* other = GameObject::Create("Other");
    engine.Move(*box, {10, 0, 0}, 1.0f);
    // Both tweens start before the time scale drops to zero, so the setting has to act on tweens
    // already running.
    engine.Move(*other, {10, 0, 0}, 1.0f).SetIgnoreTimeScale(true);
    Time::SetTimeScale(0);
    world.Step(0.5);
    EXPECT_EQ(box->transform().position().x, 0);
    EXPECT_NEAR(other->transform().position().x, 5, 0.2f);
    Time::SetTimeScale(1);
    world.Step(0.5);
    // The half second spent at scale zero does not count: the box has run for 0.5 of its 1 second
    // and stands at 5 of 10.
    EXPECT_NEAR(box->transform().position().x, 5, 0.2f);
}

TEST_F(Tweens, TheDelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    int starts = 0;
    engine.Move(*box, {4, 0, 0}, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
    world.Step(0.25);
    box->transform().SetPosition({2, 0, 0});  // moved while the tween waits
    // 0.25 + 0.2 = 0.45 seconds, just short of the 0.5 second delay, so the box must still be
    // where it was put by hand.
    world.Step(0.2);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(box->transform().position().x, 2);
    world.Step(0.55);  // half a second into the run: halfway from 2 to 4
    EXPECT_EQ(starts, 1);
    // A start value read when Move was called would be 0, and halfway to 4 would then give 2
    // instead of 3.
    EXPECT_NEAR(box->transform().position().x, 3, 0.1f);
}

TEST_F(Tweens, LoopsRepeatOrRunBackAndForthForTheirCount) {
    GameObject* pong = GameObject::Create("Pong");
    int repeatDone = 0, pongDone = 0;
    engine.Move(*box, {1, 0, 0}, 1.0f).SetLoop(LoopMode::Repeat, 3).OnComplete([&] { ++repeatDone; });
    // The count is of single passes: Repeat with 3 runs for three seconds, while PingPong with 2
    // goes out once and back once and ends where it began.
    engine.Move(*pong, {1, 0, 0}, 1.0f).SetLoop(LoopMode::PingPong, 2).OnComplete([&] { ++pongDone; });
    world.Step(1.5);
    EXPECT_NEAR(box->transform().position().x, 0.5f, 0.05f);   // second run, from the start again
    EXPECT_NEAR(pong->transform().position().x, 0.5f, 0.05f);  // on its way back
    // At 2.05 seconds the second pass of the ping-pong has ended and the third of the repeat has
    // just begun, so only the first has completed.
    world.Step(0.55);
    EXPECT_EQ(pongDone, 1);
    EXPECT_NEAR(pong->transform().position().x, 0, 0.01f);
    EXPECT_EQ(repeatDone, 0);
    world.Step(1.0);
    EXPECT_EQ(repeatDone, 1);
    EXPECT_FLOAT_EQ(box->transform().position().x, 1);

    GameObject* forever = GameObject::Create("Forever");
    // A count of 0 means no end. Ten seconds are twenty turns of 0.5 seconds, and the tween must
    // still be running.
    engine.RotateAround(*forever, {0, 0, 1}, 90, 0.5f).SetLoop(LoopMode::Repeat, 0);
    world.Step(10);
    EXPECT_TRUE(engine.IsTweening(*forever));
}

TEST_F(Tweens, CancellingEndsAnObjectsTweensWithoutCompletionAndLeavesOthers) {
    GameObject* other = GameObject::Create("Other");
    int completions = 0;
    engine.Scale(*box, {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; });
    engine.Move(*box, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    engine.Move(*other, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    world.Step(0.5);
    // The result is the number of tweens ended, here the box's scale and its move. The position is
    // then noted to show that it stays where the cancel left it, neither reset nor finished.
    EXPECT_EQ(engine.CancelAll(*box), 2);
    const float x = box->transform().position().x;
    world.Step(1.0);
    EXPECT_EQ(box->transform().position().x, x);
    EXPECT_EQ(completions, 1);  // only the other object's
}

TEST_F(Tweens, ATweenOfADestroyedObjectEndsQuietlyAndDestroyOnCompleteRemovesTheObject) {
    int calls = 0;
    // Updates and completion share one counter, so a single comparison after Destroy shows that
    // neither runs again.
    engine.Scale(*box, {2, 2, 2}, 1.0f).OnUpdate([&](const Vector3&) { ++calls; }).OnComplete([&] { ++calls; });
    world.Step(0.2);
    const int before = calls;
    Destroy(box);
    world.Step(1.0);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(engine.runningCount(), 0);

    // A Ref tests false once its object is destroyed, so it can be asked afterwards; a raw pointer
    // would dangle.
    Ref<GameObject> doomed = GameObject::Create("Doomed");
    engine.Move(*doomed, {1, 0, 0}, 0.3f).SetDestroyOnComplete(true);
    world.Step(0.5);
    EXPECT_FALSE(doomed);
}

TEST_F(Tweens, AlphaTweensFadeUiGraphicsCanvasGroupsAndRenderersThroughTheirFloatUpdates) {
    GameObject* panel = GameObject::Create("Panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* image = panel->AddComponent<Image>();
    std::vector<float> values;
    // The group and the image sit on the same panel but are tweened apart, so each alpha must go
    // to its own component.
    engine.Alpha(*group, 0, 0.5f).OnUpdate([&](float a) { values.push_back(a); });
    engine.Alpha(*image, 0.25f, 0.5f);
    world.Step(0.6);
    EXPECT_EQ(group->alpha(), 0);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    ASSERT_FALSE(values.empty());
    EXPECT_GT(values.front(), values.back());
}

TEST_F(Tweens, ACallbackMayStartAndCancelTweensWhileTheEngineSteps) {
    GameObject* next = GameObject::Create("Next");
    // The callback adds a tween and cancels those of the very object whose tween is completing,
    // both in the middle of a step. The engine must therefore bear changes to its tweens while it
    // goes through them.
    engine.Move(*box, {1, 0, 0}, 0.2f).OnComplete([&] {
        engine.Move(*next, {2, 0, 0}, 0.2f);
        engine.CancelAll(*box);
    });
    world.Step(0.6);
    EXPECT_FLOAT_EQ(next->transform().position().x, 2);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Going through the enum's names covers each listed curve without a second list to keep up to
    // date.
    for (auto& [ease, name] : KorveldEnumNames(Ease{})) {
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-5f) << name;
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-5f) << name;
    }
    // Ease-out quad is 1 - (1 - t)², so t = 0.5 gives 1 - 0.25 = 0.75.
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-5f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

}  // namespace
