// Vibration feedback. Phones vibrate through the installed player; on desktop
// and in headless runs every request is recorded so tests and the runner can
// see what the player would have felt.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korveld {

enum class HapticPattern { Impulse, Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

struct HapticRequest {
    HapticPattern pattern = HapticPattern::Impulse;
    float amplitude = 0;  // 0..1
    float duration = 0;   // seconds
    double time = 0;      // real time since start when requested
};

class Haptics {
public:
    // One buzz; amplitude is clamped to 0..1, duration to 0..5 seconds.
    static void Impulse(float amplitude, float duration);
    // A preset pattern with its usual strength and length.
    static void Play(HapticPattern pattern);

    // Switched off (a player setting), requests are neither played nor recorded.
    static bool enabled();
    static void SetEnabled(bool value);

    static const std::vector<HapticRequest>& Recorded();
    static void ClearRecorded();
    // The device's vibrator; without one requests are only recorded.
    static void SetPlayer(std::function<void(const HapticRequest&)> player);
};

const char* ToString(HapticPattern pattern);

}  // namespace korveld
