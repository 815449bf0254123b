// A recording reads back as it was written, every kind of input included, and
// a damaged one is refused with the field named, never half read. The input
// recorded through PlayerInput is what reached the game, frame by frame.
#include "engine/replay/InputRecorder.h"
#include "engine/replay/PlayerInput.h"
#include "engine/replay/Recording.h"
#include "engine/replay/ReplayFile.h"

#include "engine/platform/Input.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/Reachability.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace korveld {
namespace {

using nlohmann::json;
using Kind = InputEvent::Kind;

// Writes recordings to temporary files and reads them back, spoils a valid one a field at a time,
// and records and replays a short run. WriteReplay and ReadReplay return false on failure and put
// the reason in a string, which the tests print or search. The live test runs BeginRecording,
// PlayerInput::Apply and EndRecording in one world, then PrepareReplay and a ReplayCursor in a
// second. TempFile puts the process id into the name, so test processes running at the same time
// do not overwrite each other's files.
std::string TempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("korveld-" + std::to_string(getpid()) + "-" + name)).string();
}

TEST(ReplayFile, EveryKindOfInputAndTheStoreReadBackAsWritten) {
    // Navigate comes in two forms, a direction in position and a word such as submit in text. Of
    // fills in only the text, so the direction is set by hand.
    InputEvent move = InputEvent::Of(Kind::Navigate);
    move.position = Vector2(-1, 0);
    // The values are picked so that a loss shows: a fractional coordinate, a character of two
    // bytes, a negative axis, switches both on and off. A kind added to InputEvent is covered only
    // once it is listed here.
    const std::vector<InputEvent> events = {
        InputEvent::Key(static_cast<int>(KeyCode::W), true),
        InputEvent::Key(static_cast<int>(KeyCode::Space), false),
        InputEvent::Pointer(Kind::PointerDown, Vector2(640.5f, 12), 1),
        InputEvent::Pointer(Kind::PointerUp, Vector2(640.5f, 12), 0),
        InputEvent::Pointer(Kind::PointerMove, Vector2(3, 4)),
        InputEvent::Of(Kind::ReleaseAll),
        InputEvent::Switch(Kind::Focus, false),
        InputEvent::Of(Kind::Text, "\xc3\xa9"),
        InputEvent::Of(Kind::Backspace),
        InputEvent::Of(Kind::EndEdit),
        InputEvent::Of(Kind::Navigate, "submit"),
        move,
        InputEvent::Switch(Kind::Touch, true, 1),
        InputEvent::Of(Kind::Network, "off"),
        InputEvent::Of(Kind::CloseAd),
        InputEvent::Switch(Kind::Background, true),
        InputEvent::OfAxis(InputAxis::Steer, -0.5f),
        InputEvent::OfAxis(InputAxis::Throttle, 0.75f),
    };
    Replay written;
    written.build = "b";
    written.content = "c";
    written.randomState = 99;
    written.screenWidth = 800;
    written.screenHeight = 600;
    written.deviceClock = 1780315200;
    written.network = "on";
    written.scene = "StartUp";
    // Store values are kept as text beside their kind. The quotes inside the Name value check that
    // strings are escaped on the way out and restored on the way in.
    written.startStore = {
        {"Coins", ValueKind::Int, "-5"}, {"Name", ValueKind::String, "a \"b\""}, {"Volume", ValueKind::Float, "0.25"}};
    // Dividing by 3 puts three events on each frame, so the 18 events fall on frames 0 to 5. That
    // covers several inputs on one frame, whose order must survive.
    for (size_t i = 0; i < events.size(); ++i) written.input.emplace_back(static_cast<int64_t>(i / 3), events[i]);
    // The frame count may not be lower than the frame of the last input, here 5, or the reader
    // refuses the recording.
    written.frames = 40;
    written.summary = "  1.00 s  panels: MainPanel";
    written.endStore = written.startStore;

    const std::string file = TempFile("replay.json");
    std::string problem;
    ASSERT_TRUE(WriteReplay(file, written, problem)) << problem;
    Replay read;
    ASSERT_TRUE(ReadReplay(file, read, problem)) << problem;
    // The file is removed before its contents are checked, so a failed ASSERT below does not leave
    // it behind.
    std::filesystem::remove(file);
    ASSERT_EQ(read.input.size(), written.input.size());
    for (size_t i = 0; i < read.input.size(); ++i) {
        SCOPED_TRACE(ToJson(written.input[i].second).dump());
        EXPECT_EQ(read.input[i].first, written.input[i].first);
        EXPECT_EQ(ToJson(read.input[i].second), ToJson(written.input[i].second));
    }
    // An empty string from StoreDifference means that the two stores match.
    EXPECT_EQ(StoreDifference(written.startStore, read.startStore), "");
    EXPECT_EQ(read.summary, written.summary);
    EXPECT_EQ(read.deviceClock, written.deviceClock);
    EXPECT_EQ(read.randomState, 99u);
}

TEST(ReplayFile, ADamagedRecordingIsRefusedWithTheFieldNamed) {
    // This document has to be valid as it stands. Each case spoils one field of it, so a second
    // fault here could be reported first and hide the one under test.
    const json good = {{"format", 1},
                       {"build", "b"},
                       {"content", "c"},
                       {"randomState", 1},
                       {"frameStep", 0.0167},
                       {"screen", {800, 600, 96}},
                       {"deviceClock", 0},
                       {"network", "on"},
                       {"scene", "StartUp"},
                       {"startStore", json::array()},
                       {"input", json::array()},
                       {"end", {{"frames", 10}, {"summary", ""}, {"store", json::array()}}}};
    // The field is a key at the top level whose value is replaced whole; the message is a fragment
    // that the reported problem must contain.
    struct Case {
        const char* field;
        json value;
        const char* message;
    };
    // Input entries are pairs of a frame and an event, and messages count them from 0, so frame 4
    // after frame 5 is reported as input[1]. The event on frame 20 is refused because the end
    // holds only 10 frames. The allowed range depends on the axis: Steer runs from -1 to 1, so
    // -1.5 fails, while Brake starts at 0, so -0.2 already does.
    const Case cases[] = {
        {"format", 2, "format: must be 1"},
        {"frameStep", 0, "frameStep: must be above 0"},
        {"network", "system", "network: must be \"on\" or \"off\""},
        {"startStore", json::array({json::array({"Coins", "int", "many"})}), "many is no int value"},
        {"startStore", json::array({json::array({"Coins", "long", "1"})}), "the kind must be int, float or string"},
        {"input", json::array({json::array({5, {{"keyDown", "W"}}}), json::array({4, {{"keyUp", "W"}}})}),
         "input[1]: frames must not go back"},
        {"input", json::array({json::array({0, {{"keyDown", "Turbo"}}})}), "input[0]: keyDown: must name a key"},
        {"input", json::array({json::array({0, {{"touch", "Race"}}})}), "touch: held must be true or false"},
        {"input", json::array({json::array({20, {{"closeAd", true}}})}), "end: must hold frames (no fewer"},
        {"input", json::array({json::array({0, {{"axis", "Roll"}, {"value", 0.5}}})}), "axis: must name an axis"},
        {"input", json::array({json::array({0, {{"axis", "Steer"}, {"value", -1.5}}})}),
         "axis: value must be a number from -1 to 1"},
        {"input", json::array({json::array({0, {{"axis", "Brake"}, {"value", -0.2}}})}),
         "axis: value must be a number from 0 to 1"},
        {"input", json::array({json::array({0, {{"axis", "Steer"}}})}), "axis: value must be a number"},
        {"screen", "800x600", "header: a field is missing or of the wrong kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts from a fresh copy, so the damage of one does not carry over into the
        // next.
        json doc = good;
        doc[c.field] = c.value;
        const std::string file = TempFile("bad-replay.json");
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // written out before ReadReplay opens the file.
        std::ofstream(file) << doc.dump();
        Replay read;
        std::string problem;
        EXPECT_FALSE(ReadReplay(file, read, problem));
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
        std::filesystem::remove(file);
    }
}

// A key pressed between two frames is recorded before the frame that first sees
// it; played back before that same frame, it is seen on the same frame again.
TEST(ReplayFile, RecordedInputIsSeenOnTheSameFrameWhenPlayedBack) {
    Replay recording;
    std::vector<int64_t> downAt;
    {
        // The block ends this world before the one for the replay is made, so the two never exist
        // side by side.
        testing::TestWorld world;
        recording = BeginRecording(world, "Test", 12345);
        // Frames 0, 1 and 2 pass first, so the key press belongs to frame 3. With the five frames
        // of the loop the recording is 8 frames long.
        world.StepFrames(3);
        PlayerInput::Apply(InputEvent::Key(static_cast<int>(KeyCode::W), true));
        for (int64_t f = 0; f < 5; ++f) {
            world.StepFrames(1);
            // The key is never released, but GetKeyDown reports the press and not the holding.
            // Noting the frame count makes the two runs comparable frame by frame.
            if (Input::GetKeyDown(KeyCode::W)) downAt.push_back(world.clock().frameCount);
        }
        // This write goes straight to the store and not through PlayerInput, so the recording's
        // input cannot bring it about again; the outcome check at the end relies on that.
        world.store().SetInt("Pressed", 1);
        EndRecording(world, recording, "end");
    }
    ASSERT_EQ(recording.input.size(), 1u);
    EXPECT_EQ(recording.input[0].first, 3);
    EXPECT_EQ(recording.frames, 8);
    testing::TestWorld world;
    PrepareReplay(world, recording);
    ReplayCursor cursor(world, recording);
    std::vector<int64_t> replayedDownAt;
    // BeforeFrame hands over the input due before the coming frame, so it has to run ahead of
    // StepFrames; called after it, the press would be seen a frame late. It returns false once the
    // 8 recorded frames are done, which ends the loop.
    while (cursor.BeforeFrame()) {
        world.StepFrames(1);
        if (Input::GetKeyDown(KeyCode::W)) replayedDownAt.push_back(world.clock().frameCount);
    }
    EXPECT_EQ(replayedDownAt, downAt);
    EXPECT_EQ(cursor.frame(), 8);
    // The store is not written by input alone here: the replay's end differs, and says how.
    EXPECT_EQ(ReplayOutcome(world, recording, "end"),
              "the store differs from the recording's end: missing Pressed = 1 (int)");
    // Left in place, the override would also decide what later tests in this process see of the
    // network.
    Reachability::ClearOverride();  // a recording holds the network for the process
}

}  // namespace
}  // namespace korveld
