// The truck's own sounds: the engine loop, whose pitch and volume follow the
// engine speed of a simple gearbox (road speed through the gear's ratio, idle
// below it), a clunk at every gear change, the air brake's hiss when the brake
// goes on, and an impact when the truck hits something faster than
// impactSpeed, louder the harder the hit. The engine loop is silent while the
// engine is off. The object's first AudioSource plays the engine loop (its
// volume follows the engine's load); the second, or the first when there is
// one only, plays the other sounds as one-shots. Both are ordinary sources,
// so the settings' master volume applies to all of them.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Registry.h"

#include <vector>

namespace korveld {

class AudioSource;
class CarController;

class TruckSound : public Component {
public:
    AudioClipPtr engineClip, gearClip, brakeClip, impactClip;
    float idleRpm = 700;      // at a standstill
    float maxRpm = 2300;      // where the gearbox changes up
    float clipRpm = 1000;     // the engine speed the loop was recorded at: pitch 1
    float shiftDownRpm = 1100;
    std::vector<float> gearTopSpeeds{12, 24, 38, 55, 72, 95};  // km/h at maxRpm in each gear
    float impactSpeed = 8;    // km/h of closing speed below which a touch makes no sound

    // Read by tests and the HUD; 1-based forward gear, -1 in reverse, 0 with the engine off.
    int gear() const { return gear_; }
    float rpm() const { return rpm_; }
    // The engine speed at a road speed in a gear (1-based), never under idle.
    float RpmAt(float speedKmh, int gear) const;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    static void Describe(ComponentType<TruckSound>& t) {
        t.Field("engineClip", &TruckSound::engineClip)
            .Field("gearClip", &TruckSound::gearClip)
            .Field("brakeClip", &TruckSound::brakeClip)
            .Field("impactClip", &TruckSound::impactClip)
            .Field("idleRpm", &TruckSound::idleRpm)
            .Field("maxRpm", &TruckSound::maxRpm)
            .Field("clipRpm", &TruckSound::clipRpm)
            .Field("shiftDownRpm", &TruckSound::shiftDownRpm)
            .Field("gearTopSpeeds", &TruckSound::gearTopSpeeds)
            .Field("impactSpeed", &TruckSound::impactSpeed);
    }

    // The engine note reaches the sound device in steps: a change of pitch
    // under kPitchStep (a share of the pitch) or of volume under kVolumeStep
    // is not heard (the window's mixer resamples in 3 % steps), and sending
    // every frame's value made two device requests a frame while driving.
    static constexpr float kPitchStep = 0.03f, kVolumeStep = 0.03f;

private:
    void SendEngineNote(AudioSource& source, float pitch, float volume);
    AudioSource* EngineSource();
    AudioSource* EffectsSource();
    int gear_ = 1;
    float rpm_ = 0;
    bool braking_ = false;
    bool engineOn_ = false;
    float wantedPitch_ = -1, wantedVolume_ = -1;  // last frame's note, before the steps
};

}  // namespace korveld
