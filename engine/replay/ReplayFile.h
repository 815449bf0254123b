// A recorded run: what it started from (the build, the content, the random
// state, the frame step, the screen, the device clock, the network, the first
// scene and every stored key), the player's input by frame, and how it ended
// (the frames played, the last HUD line and the store). docs/scenarios.md
// describes the file. A replay is refused, with the reason, when this build
// or its content differ from the recording's: it would diverge silently.
#pragma once

#include "engine/replay/PlayerInput.h"
#include "engine/store/KeyValueStore.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korveld {

struct Replay {
    static constexpr int kFormat = 1;
    std::string build;    // BuildId() of the recording program
    std::string content;  // ContentFingerprint() of its assets
    uint32_t randomState = 1;
    double frameStep = 1.0 / 60.0;
    int screenWidth = 0, screenHeight = 0;  // pixels
    float dpi = 96;
    int64_t deviceClock = 0;  // Unix seconds at the first frame
    std::string network;      // "on" or "off", held for the whole run
    std::string publisher;    // where the publisher's requests went ("off", an origin; empty: the content's)
    std::string scene;        // the first scene
    std::vector<StoredValue> startStore;
    std::vector<std::pair<int64_t, InputEvent>> input;  // frame (frames run before it), event
    int64_t frames = 0;                                 // frames played in all
    std::string summary;                                // the last HUD line
    std::vector<StoredValue> endStore;
};

// A fingerprint of every file under the assets folder, paths and bytes.
std::string ContentFingerprint(const std::string& assetsRoot);

bool WriteReplay(const std::string& path, const Replay& replay, std::string& problem);
// False with `problem` naming the file and the field.
bool ReadReplay(const std::string& path, Replay& replay, std::string& problem);
// Empty when this build and the content at `assetsRoot` are the recording's; else why not.
std::string CheckReplayOrigin(const Replay& replay, const std::string& assetsRoot);

// Writes one value with its kind (its text is one the kind can hold).
void WriteStoredValue(KeyValueStore& store, const StoredValue& value);
// Writes `values` into `store` after clearing it.
void FillStore(KeyValueStore& store, const std::vector<StoredValue>& values);
// The first difference between two stores' listings, "" when equal.
std::string StoreDifference(const std::vector<StoredValue>& expected, const std::vector<StoredValue>& actual);

}  // namespace korveld
