// Keys and the pointer as game code reads them: an edge lasts exactly the one
// frame after its event, whenever in the frame the reader asks.
#include "tests/support/TestWorld.h"

#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// One frame's answers for a key. The defaulted comparison lets whole vectors of frames be checked
// against an expected sequence.
struct FrameState {
    bool down, held, up;
    bool operator==(const FrameState&) const = default;
};

// Reads W in every Update, as KeyboardDriveButtons-like code does.
class KeyReader : public Component {
public:
    std::vector<FrameState> frames;
    void Update() override {
        frames.push_back({Input::GetKeyDown(KeyCode::W), Input::GetKey(KeyCode::W), Input::GetKeyUp(KeyCode::W)});
    }
};

// Presses Tab from inside a frame, as a window callback running mid-frame would.
class MidFramePresser : public Component {
public:
    // Works once: Update clears it after sending the press, so a test sets it again for another
    // press.
    bool press = false;
    std::vector<bool> seen;
    void Update() override {
        // The query runs before the press in the same Update, so the frame that sends the key
        // always records the state from before it.
        seen.push_back(Input::GetKeyDown(KeyCode::Tab));
        if (press) WorldService<InputSystem>().KeyDown(KeyCode::Tab);
        press = false;
    }
};

}  // namespace

TEST(Input, AKeyPressIsDownForExactlyTheNextFrameAndHeldUntilReleased) {
    TestWorld world;
    auto* reader = GameObject::Create("Reader")->AddComponent<KeyReader>();
    world.StepFrames(1);
    WorldService<InputSystem>().KeyDown(KeyCode::W);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));  // not before the next frame
    world.StepFrames(3);
    WorldService<InputSystem>().KeyUp(KeyCode::W);
    world.StepFrames(2);
    const FrameState none{false, false, false};
    // Six frames ran: one before the press, three after it and two after the release. Down shows
    // only in the second, held lasts from the second to the fourth, and up shows only in the
    // fifth, where held is already false.
    EXPECT_EQ(reader->frames,
              (std::vector<FrameState>{
                  none, {true, true, false}, {false, true, false}, {false, true, false}, {false, false, true}, none}));
}

TEST(Input, APressAndReleaseBetweenTwoFramesShowBothEdgesOnce) {
    TestWorld world;
    auto* reader = GameObject::Create("Reader")->AddComponent<KeyReader>();
    world.StepFrames(1);
    WorldService<InputSystem>().KeyDown(KeyCode::W);
    WorldService<InputSystem>().KeyUp(KeyCode::W);
    world.StepFrames(2);
    ASSERT_EQ(reader->frames.size(), 3u);
    // Both edges land in the same frame, yet held is false because the key was already up when the
    // frame began. A reader that polls only GetKey would miss such a tap.
    EXPECT_EQ(reader->frames[1], (FrameState{true, false, true}));
    EXPECT_EQ(reader->frames[2], (FrameState{false, false, false}));
}

TEST(Input, KeyRepeatsFromAHeldKeyMakeNoNewEdge) {
    TestWorld world;
    auto* reader = GameObject::Create("Reader")->AddComponent<KeyReader>();
    WorldService<InputSystem>().KeyDown(KeyCode::W);
    world.StepFrames(1);
    // The key was never released, so this second KeyDown must leave it held without raising down
    // again.
    WorldService<InputSystem>().KeyDown(KeyCode::W);  // the window repeats a held key
    world.StepFrames(1);
    ASSERT_EQ(reader->frames.size(), 2u);
    EXPECT_EQ(reader->frames[1], (FrameState{false, true, false}));
}

TEST(Input, AnEventArrivingDuringAFrameTakesEffectInTheFollowingOne) {
    TestWorld world;
    auto* presser = GameObject::Create("Presser")->AddComponent<MidFramePresser>();
    world.StepFrames(1);
    presser->press = true;
    world.StepFrames(3);
    // The press is sent during the second frame, after that frame's query. The third frame sees
    // the edge and the fourth no longer does.
    EXPECT_EQ(presser->seen, (std::vector<bool>{false, false, true, false}));
}

TEST(Input, BetweenFramesTheQueriesAnswerForTheFrameJustRun) {
    TestWorld world;
    WorldService<InputSystem>().KeyDown(KeyCode::Tab);
    world.StepFrames(1);
    // No frame is running here. The edge stays readable after StepFrames returns and goes away
    // only when the next frame runs.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Tab));
    EXPECT_TRUE(Input::anyKeyDown());
    world.StepFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Tab));
    EXPECT_TRUE(Input::GetKey(KeyCode::Tab));
    EXPECT_TRUE(Input::anyKey());
}

TEST(Input, ThePrimaryPointerReportsItsPositionAndEdges) {
    TestWorld world;
    InputSystem& input = WorldService<InputSystem>();
    input.PointerDown({100, 200});
    world.StepFrames(1);
    EXPECT_TRUE(Input::GetPointerDown());
    // The primary pointer also answers as mouse button 0, and button 1 stays unaffected.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::pointerPosition(), Vector2(100, 200));
    input.PointerMove({140, 200});
    world.StepFrames(1);
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::mousePosition(), Vector2(140, 200));
    // The release carries its own position, which replaces the last one from PointerMove even
    // though no move was sent to it.
    input.PointerUp({150, 210});
    world.StepFrames(1);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_EQ(Input::mousePosition(), Vector2(150, 210));
}

TEST(Input, LosingFocusReleasesWhatWasHeld) {
    TestWorld world;
    InputSystem& input = WorldService<InputSystem>();
    input.KeyDown(KeyCode::A);
    input.PointerDown({1, 1});
    world.StepFrames(1);
    input.KeyDown(KeyCode::D);  // pressed but not yet seen: released too
    // A is held and D is still waiting for its first frame. Both must read as not held after the
    // next step, and A also gets a normal up edge, so code waiting for a release still hears one.
    input.ReleaseAll();
    world.StepFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetPointer());
}

TEST(Input, KeysAreNamedAsFilesWriteThemAndBadCodesAreReported) {
    EXPECT_EQ(KeyCodeFromName("W"), KeyCode::W);
    EXPECT_EQ(KeyCodeFromName("UpArrow"), KeyCode::UpArrow);
    EXPECT_EQ(KeyCodeFromName("Tab"), KeyCode::Tab);
    // An unknown name gives None and no exception, so callers have to check for None themselves.
    EXPECT_EQ(KeyCodeFromName("Hyperdrive"), KeyCode::None);
    TestWorld world;
    LogCapture capture;
    WorldService<InputSystem>().KeyDown(KeyCode::None);
    WorldService<InputSystem>().PointerDown({0, 0}, 7);
    world.StepFrames(1);
    EXPECT_FALSE(Input::anyKey());
    // One error comes from the None key and one from the pointer call with 7. Neither leaves a key
    // held.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

TEST(Input, EveryWorldStartsWithNothingHeld) {
    {
        // The inner scope destroys this world while W is still held. The next world must not
        // inherit the key.
        TestWorld world;
        WorldService<InputSystem>().KeyDown(KeyCode::W);
        world.StepFrames(1);
        ASSERT_TRUE(Input::GetKey(KeyCode::W));
    }
    TestWorld fresh;
    fresh.StepFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}
