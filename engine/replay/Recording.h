// Recording a run and playing it back, the same way in the window and headless:
// a recording starts just before the first scene loads, holds the device clock
// and the network at their readings for the whole run, and keeps the player's
// input by frame (counted from its start); a replay puts the world in the same
// place and hands each frame's input to PlayerInput before that frame runs.
#pragma once

#include "engine/core/World.h"
#include "engine/replay/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace korveld {

// Starts recording the current world: the header is filled and an InputRecorder added.
Replay BeginRecording(World& world, const std::string& scene, uint32_t randomState);
// Completes the recording with the input, the frames played, `summary` and the store.
void EndRecording(World& world, Replay& replay, const std::string& summary);

// The publisher setting a launch uses: `option` when given, else KORVELD_PUBLISHER, else "".
std::string PublisherSetting(const std::string& option);

// Puts the current world where the recording started: the store's keys, the
// device clock, the network and the screen. Before the first scene loads.
void PrepareReplay(World& world, const Replay& replay);

// Walks a replay's input frame by frame.
class ReplayCursor {
public:
    ReplayCursor(World& world, const Replay& replay);
    // Applies the input of the frame about to run; false once every recorded frame has run.
    bool BeforeFrame();
    int64_t frame() const;

private:
    World& world_;
    const Replay& replay_;
    int64_t start_;
    size_t next_ = 0;
};

// The end of a replay against the recording's: "" when the same, else the first difference.
std::string ReplayOutcome(World& world, const Replay& replay, const std::string& summary);

}  // namespace korveld
