/*
 * Starts and ends a recording, and sets up, steps and judges a replay. BeginRecording fills the
 * header and adds the recorder, and EndRecording moves the events into the Replay. For playback,
 * PrepareReplay restores the starting state, ReplayCursor feeds the input before each frame, and
 * ReplayOutcome compares the end. Both sides count frames from their own start, so the world's
 * absolute frame count does not matter.
 */
#include "engine/replay/Recording.h"

#include "engine/platform/DeviceClock.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Screen.h"
#include "engine/replay/BuildId.h"
#include "engine/replay/InputRecorder.h"

#include <cstdlib>

namespace korveld {
namespace {

// Frames of this world counted from the recording's start, kept in a service.
struct RecordingStart : Service {
    int64_t frame = 0;
};

}  // namespace

Replay BeginRecording(World& world, const std::string& scene, uint32_t randomState) {
    Replay r;
    r.build = BuildId();
    r.content = ContentFingerprint(world.assetsRoot());
    r.randomState = randomState;
    r.frameStep = world.frameStep();
    r.screenWidth = Screen::width();
    r.screenHeight = Screen::height();
    r.dpi = Screen::dpi();
    r.deviceClock = DeviceClock::NowUnixSeconds();
    // The clock is set to the very reading kept in the header, so the run and its replay start
    // from the same second.
    DeviceClock::Set(r.deviceClock);
    r.network = Reachability::Current() == NetworkReachability::NotReachable ? "off" : "on";
    Reachability::ApplySetting(r.network);
    r.scene = scene;
    r.startStore = world.store().List();
    world.Service<RecordingStart>().frame = world.clock().frameCount;
    world.AddService(std::make_unique<InputRecorder>());
    return r;
}

// Rebases each stamp on the recording's start: with a start of 3, an event stamped 10 is kept as
// frame 7.
void EndRecording(World& world, Replay& r, const std::string& summary) {
    const int64_t start = world.Service<RecordingStart>().frame;
    r.input.clear();
    if (InputRecorder* recorder = world.FindService<InputRecorder>())
        for (const auto& [frame, event] : recorder->events()) r.input.emplace_back(frame - start, event);
    r.frames = world.clock().frameCount - start;
    r.summary = summary;
    r.endStore = world.store().List();
}

std::string PublisherSetting(const std::string& option) {
    if (!option.empty()) return option;
    const char* fromEnvironment = std::getenv("KORVELD_PUBLISHER");
    return fromEnvironment ? fromEnvironment : "";
}

void PrepareReplay(World& world, const Replay& r) {
    FillStore(world.store(), r.startStore);
    DeviceClock::Set(r.deviceClock);
    Reachability::ApplySetting(r.network);
    if (r.screenWidth > 0 && r.screenHeight > 0) Screen::SetDisplay(r.screenWidth, r.screenHeight, r.dpi);
}

// Keeps references, so the world and the replay must outlive the cursor. Frame 0 is the moment of
// construction.
ReplayCursor::ReplayCursor(World& world, const Replay& replay)
    : world_(world), replay_(replay), start_(world.clock().frameCount) {}

int64_t ReplayCursor::frame() const { return world_.clock().frameCount - start_; }

// Call once before each frame. Several events may share a frame and are applied in their recorded
// order; next_ never goes back. With 10 recorded frames it returns true for frames 0 to 9.
bool ReplayCursor::BeforeFrame() {
    const int64_t now = frame();
    if (now >= replay_.frames) return false;
    while (next_ < replay_.input.size() && replay_.input[next_].first <= now)
        PlayerInput::Apply(replay_.input[next_++].second);
    return true;
}

std::string ReplayOutcome(World& world, const Replay& r, const std::string& summary) {
    const std::string store = StoreDifference(r.endStore, world.store().List());
    if (!store.empty()) return "the store differs from the recording's end: " + store;
    if (summary != r.summary)
        return "the last HUD line differs: recorded \"" + r.summary + "\", played \"" + summary + "\"";
    return "";
}

}  // namespace korveld
