// The debug-log gate, the toast and the static helpers.
#include "tests/support/TestWorld.h"

#include "engine/platform/Toast.h"
#include "game/util/ActionExtentions.h"
#include "game/util/ArrayExtentions.h"
#include "game/util/DebugExtensions.h"
#include "game/util/MaskExtentions.h"
#include "game/util/OtherExtentions.h"
#include "game/util/VectorExtentions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace korveld;
using korveld::testing::TestWorld;

// Checks when the static logging calls write, and what the small static helpers return. The
// logging tests build a world, with or without a DebugExtensions component whose fields act as the
// gate, then make static calls and read a LogCapture, which has to exist before the calls it
// records. A forced message gets past a closed gate. Most of the helper tests need no world and
// compare plain results.
TEST(DebugExtensions, TheShippedSettingsWriteOnlyForcedMessages) {
    TestWorld world;
    GameObject::Create("Gate")->AddComponent<DebugExtensions>();
    LogCapture capture;
    DebugExtensions::Log("quiet");
    DebugExtensions::LogError("quiet error");
    DebugExtensions::Log("loud", true);
    DebugExtensions::LogWarning(42, nullptr, true);
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "loud");  // no prefix or decoration
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "42");
}

// A plain message is written when debugEnabled is true and onlyDebugInEditorMode is false; the
// other three combinations drop it.
TEST(DebugExtensions, EachSettingCombinationOpensTheGateOnlyWhenEnabledOutsideEditorMode) {
    struct Case {
        bool debugEnabled, onlyInEditor, written;
    };
    for (Case c :
         {Case{true, true, false}, Case{true, false, true}, Case{false, false, false}, Case{false, true, false}}) {
        // A new world for each case keeps the gate of the previous case from answering the static
        // calls.
        TestWorld world;
        auto* gate = GameObject::Create("Gate")->AddComponent<DebugExtensions>();
        gate->debugEnabled = c.debugEnabled;
        gate->onlyDebugInEditorMode = c.onlyInEditor;
        LogCapture capture;
        DebugExtensions::LogError("message");
        EXPECT_EQ(capture.Contains(LogLevel::Error, "message"), c.written) << c.debugEnabled << c.onlyInEditor;
        // The static getter reports debugEnabled alone: in the first case it is true although
        // nothing was written.
        EXPECT_EQ(DebugExtensions::DebugEnabled_Static(), c.debugEnabled);
    }
}

TEST(DebugExtensions, WithoutAGateObjectTheShippedDefaultsApply) {
    TestWorld world;
    LogCapture capture;
    DebugExtensions::Log("unforced");
    DebugExtensions::Log("forced", true);
    EXPECT_FALSE(capture.Contains("unforced"));
    EXPECT_TRUE(capture.Contains("forced"));
}

TEST(DebugExtensions, AToastThatFailsIsLoggedUnconditionally) {
    TestWorld world;
    LogCapture capture;
    DebugExtensions::ShowAndroidToastMessage("Coins added");
    EXPECT_TRUE(capture.Contains("Coins added"));
    // No gate object exists here, so unforced messages are dropped; the error below gets through
    // because it is forced. The exception must be caught inside the toast call, or the reset after
    // it would be skipped and this presenter would stay set for later tests.
    Toast::SetPresenter([](const std::string&) { throw std::runtime_error("no activity"); });
    DebugExtensions::ShowAndroidToastMessage("Coins added");
    Toast::ResetPresenter();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Error in Toast : no activity"));
}

TEST(ActionExtentions, SafeInvokeCallsASetCallbackAndSkipsAnEmptyOne) {
    int sum = 0;
    std::function<void()> none;
    std::function<void(int)> one = [&](int a) { sum += a; };
    std::function<void(int, int)> two = [&](int a, int b) { sum += a * b; };
    ActionExtentions::SafeInvoke(none);
    ActionExtentions::SafeInvoke(one, 2);
    ActionExtentions::SafeInvoke(two, 3, 4);
    // Calling an empty std::function directly throws std::bad_function_call. Here it is skipped,
    // so the sum stays 2 + 3 * 4 = 14.
    ActionExtentions::SafeInvoke(std::function<void(int)>(), 100);
    EXPECT_EQ(sum, 14);
}

TEST(ArrayExtentions, AddReturnsANewArrayAndLeavesTheGivenOneAlone) {
    // A null array counts as an empty one, so adding to it gives a single element.
    const std::vector<int>* absent = nullptr;
    EXPECT_EQ(ArrayExtentions::Add(absent, 7), std::vector<int>{7});
    EXPECT_EQ(ArrayExtentions::Add(std::vector<int>{}, 7), std::vector<int>{7});
    std::vector<int> three{1, 2, 3};
    auto four = ArrayExtentions::Add(three, 9);
    EXPECT_EQ(four, (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ(three.size(), 3u);
}

TEST(MaskExtentions, LayerInMaskTakesTheLayerModulo32) {
    struct Case {
        int32_t mask;
        int layer;
        bool in;
    };
    // Layer 33 becomes 1, which is set in 0b10, while 32 becomes 0, which is not. INT32_MIN has
    // only bit 31 set, so masking it gives a negative number and a test for "greater than zero"
    // would miss it.
    for (Case c : {Case{0b10, 1, true}, Case{0b10, 33, true}, Case{0b10, 0, false}, Case{0b10, 32, false},
                   Case{INT32_MIN, 31, true}, Case{-1, 17, true}, Case{0, 5, false}})
        EXPECT_EQ(MaskExtentions::LayerInMask(c.mask, c.layer), c.in) << c.mask << " " << c.layer;
}

TEST(OtherExtentions, SetActiveAndSetLayerRecursivelyReachTheWholeSubtree) {
    TestWorld world;
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform().SetParent(&root->transform());
    b->transform().SetParent(&a->transform());
    OtherExtentions::SetLayerRecursively(root, 8);
    EXPECT_EQ(root->layer, 8);
    EXPECT_EQ(b->layer, 8);
    // Given a component, SetActive switches off the object that holds it; B then goes inactive
    // through its parent A.
    OtherExtentions::SetActive(a->AddComponent<DebugExtensions>(), false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
}

TEST(VectorExtentions, ZeroHeightAndTheExactFollow) {
    EXPECT_EQ(VectorExtentions::ZeroHeight({1, 2, 3}), Vector3(1, 0, 3));
    Vector3 cur(0, 0, 0), oldT(10, 0, 0), newT(12, 0, 0);
    float time = 0.1f, speed = 5;
    // Here k = 0.5 and f = 2 / 0.5 = 4, so the result is 12 - 4 + (0 - 10 + 4) * e^-0.5, about
    // 4.36.
    float k = time * speed;
    Vector3 f = (newT - oldT) / k;
    Vector3 expected = newT - f + (cur - oldT + f) * std::exp(-k);
    Vector3 got = VectorExtentions::SuperSmoothLerp(cur, oldT, newT, time, speed);
    EXPECT_NEAR(got.x, expected.x, 1e-5);
    // A standing target is approached by the factor e^-k.
    Vector3 still = VectorExtentions::SuperSmoothLerp({0, 0, 0}, {10, 0, 0}, {10, 0, 0}, 1, 1);
    EXPECT_NEAR(still.x, 10 - 10 * std::exp(-1.0f), 1e-5);
    // No time passed: the follower stays put rather than turning into NaN.
    Vector3 none = VectorExtentions::SuperSmoothLerp({1, 2, 3}, {5, 5, 5}, {6, 6, 6}, 0, 5);
    // With k = 0 the formula divides by zero and subtracts infinities, so zero time needs its own
    // path that returns the current position.
    EXPECT_EQ(none, Vector3(1, 2, 3));
}
