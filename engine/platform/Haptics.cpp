/*
 * Turns vibration calls into HapticRequest values and passes them through one gate, Request, which
 * stamps, records and plays them. Impulse takes its strength and length from the caller; Play
 * looks them up by pattern. The on/off switch, the record and the player sit in one shared
 * HapticsState, so changing the switch or the player affects the next request.
 */
#include "engine/platform/Haptics.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

namespace korveld {
namespace {

struct HapticsState : Service {
    bool enabled = true;
    std::vector<HapticRequest> recorded;
    std::function<void(const HapticRequest&)> player;
};

HapticsState& TheHaptics() { return WorldService<HapticsState>(); }

void Request(HapticRequest r) {
    HapticsState& s = TheHaptics();
    if (!s.enabled) return;
    // The callers pass 0 as the time; the real stamp is set here so that the record and the player
    // see the same value.
    r.time = World::Current().clock().realtimeSinceStartup;
    // Recorded before playing, so a request still counts when there is no player or the player
    // throws.
    s.recorded.push_back(r);
    if (!s.player) return;
    try {
        // The player gets the local copy, so its argument stays valid even if it clears the record
        // or makes another request.
        s.player(r);
    } catch (const std::exception& e) {
        Log::Error(std::string("haptics: the vibrator failed: ") + e.what());
    }
}

}  // namespace

const char* ToString(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Impulse: return "Impulse";
        case HapticPattern::Selection: return "Selection";
        case HapticPattern::Success: return "Success";
        case HapticPattern::Warning: return "Warning";
        case HapticPattern::Failure: return "Failure";
        case HapticPattern::LightImpact: return "LightImpact";
        case HapticPattern::MediumImpact: return "MediumImpact";
        case HapticPattern::HeavyImpact: return "HeavyImpact";
    }
    return "?";
}

void Haptics::Impulse(float amplitude, float duration) {
    // Impulse(1.5, 8) is requested as amplitude 1 for 5 seconds.
    Request({HapticPattern::Impulse, std::clamp(amplitude, 0.0f, 1.0f), std::clamp(duration, 0.0f, 5.0f), 0});
}

void Haptics::Play(HapticPattern pattern) {
    // Strength and length as the usual phone presets feel.
    float amplitude = 0.5f, duration = 0.03f;
    switch (pattern) {
        case HapticPattern::Selection:
            amplitude = 0.3f;
            duration = 0.01f;
            break;
        case HapticPattern::LightImpact:
            amplitude = 0.4f;
            duration = 0.02f;
            break;
        case HapticPattern::MediumImpact:
            amplitude = 0.7f;
            duration = 0.04f;
            break;
        case HapticPattern::HeavyImpact:
            amplitude = 1.0f;
            duration = 0.06f;
            break;
        case HapticPattern::Success:
            amplitude = 0.6f;
            duration = 0.15f;
            break;
        case HapticPattern::Warning:
            amplitude = 0.8f;
            duration = 0.2f;
            break;
        case HapticPattern::Failure:
            amplitude = 1.0f;
            duration = 0.3f;
            break;
        // Keeps the starting values, 0.5 for 0.03 seconds.
        case HapticPattern::Impulse: break;
    }
    Request({pattern, amplitude, duration, 0});
}

bool Haptics::enabled() { return TheHaptics().enabled; }
void Haptics::SetEnabled(bool value) { TheHaptics().enabled = value; }
// A reference to the live record: later requests extend it and ClearRecorded empties it.
const std::vector<HapticRequest>& Haptics::Recorded() { return TheHaptics().recorded; }
void Haptics::ClearRecorded() { TheHaptics().recorded.clear(); }
void Haptics::SetPlayer(std::function<void(const HapticRequest&)> player) { TheHaptics().player = std::move(player); }

}  // namespace korveld
