/*
 * Derives an imaginary gearbox's state from road speed each frame and plays the truck's sounds
 * from it. Update starts or stops the loop, picks a gear, gets the engine speed from RpmAt and
 * passes pitch and volume to SendEngineNote. Gear changes and braking sound on the change, by
 * comparison with the state kept from the last frame. Impacts come separately, from collisions.
 */
#include "game/vehicle/TruckSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(TruckSound);

// In the default second gear (24 km/h), 12 km/h gives 12 / 24 * 2300 = 1150, while 4 km/h gives
// 383 and is raised to the idle 700. Gears past the table use its last entry.
float TruckSound::RpmAt(float speedKmh, int gear) const {
    if (gearTopSpeeds.empty() || gear < 1) return idleRpm;
    const float top = gearTopSpeeds[static_cast<size_t>(std::min<int>(gear, static_cast<int>(gearTopSpeeds.size())) - 1)];
    return std::max(idleRpm, std::fabs(speedKmh) / std::max(top, 1.0f) * maxRpm);
}

AudioSource* TruckSound::EngineSource() { return gameObject().GetComponent<AudioSource>(); }

AudioSource* TruckSound::EffectsSource() {
    const std::vector<AudioSource*> sources = gameObject().GetComponents<AudioSource>();
    return sources.empty() ? nullptr : sources.size() > 1 ? sources[1] : sources[0];
}

void TruckSound::Start() {
    if (AudioSource* source = EngineSource()) {
        source->clip = engineClip;
        source->SetLoop(true);
    }
}

void TruckSound::Update() {
    CarController* car = gameObject().GetComponent<CarController>();
    AudioSource* source = EngineSource();
    AudioSource* effects = EffectsSource();
    // Past this check effects is set as well, since it falls back to the first source.
    if (!car || !source) return;
    const bool running = car->engineRunning && car->isActiveAndEnabled();
    if (running != engineOn_) {
        engineOn_ = running;
        if (running && engineClip)
            source->Play();
        else
            source->Stop();
    }
    if (!running) {
        // Gear 0 marks the engine as off, which keeps the next start from sounding a gear change.
        gear_ = 0;
        rpm_ = 0;
        return;
    }
    const float speed = car->speed();
    const int before = gear_;
    if (car->isReversing()) {
        gear_ = -1;
    } else {
        const int gears = static_cast<int>(gearTopSpeeds.size());
        // Coming from off or reverse, the search restarts in first. The gap between shift points
        // stops hunting: by default second changes up at 24 km/h, but third drops back only below
        // about 18.2 km/h, where it falls under 1100 rpm.
        gear_ = std::clamp(gear_ < 1 ? 1 : gear_, 1, std::max(gears, 1));
        // Up when the engine would pass its top, down when it would drop under the low mark.
        while (gear_ < gears && RpmAt(speed, gear_) >= maxRpm) ++gear_;
        while (gear_ > 1 && RpmAt(speed, gear_ - 1) < maxRpm * 0.95f && RpmAt(speed, gear_) < shiftDownRpm) --gear_;
    }
    if (before != gear_ && before != 0 && gearClip) effects->PlayOneShot(gearClip, 0.6f);
    // Reverse borrows the first gear's ratio.
    rpm_ = RpmAt(speed, gear_ < 0 ? 1 : gear_);
    // Throttle loads the engine: louder under gas than coasting.
    const float load = std::clamp(car->throttle, 0.0f, 1.0f);
    // At idle without gas the volume is 0.35; at maxRpm under full gas it is 0.35 + 0.35 + 0.3 =
    // 1. With the defaults, 1500 rpm gives pitch 1.5.
    SendEngineNote(*source, rpm_ / std::max(clipRpm, 1.0f),
                   std::clamp(0.35f + 0.35f * (rpm_ - idleRpm) / std::max(maxRpm - idleRpm, 1.0f) + 0.3f * load,
                              0.0f, 1.0f));

    const bool braking = std::max(car->brake, car->brakeLevel()) > 0.5f && std::fabs(speed) > 3.0f;
    if (braking && !braking_ && brakeClip) effects->PlayOneShot(brakeClip, 0.5f);
    braking_ = braking;
}

void TruckSound::SendEngineNote(AudioSource& source, float pitch, float volume) {
    // A note still moving goes out only once it has moved a step from what
    // the device plays; one that holds still goes out as it is, so the
    // engine settles on its exact note.
    auto due = [](float wanted, float held, float previous, float step) {
        // With pitch 1.00 playing and a step of 0.03, 1.04 goes out at once; 1.02 waits until it
        // is wanted two frames running.
        return wanted != held && (wanted == previous || std::fabs(wanted - held) >= step);
    };
    if (due(pitch, source.pitch(), wantedPitch_, kPitchStep * source.pitch())) source.SetPitch(pitch);
    if (due(volume, source.volume(), wantedVolume_, kVolumeStep)) source.SetVolume(volume);
    // Stores the wanted note even when it was not sent, because the test for a settled note
    // compares successive frames.
    wantedPitch_ = pitch;
    wantedVolume_ = volume;
}

void TruckSound::OnCollisionEnter(const Collision& collision) {
    // Metres per second to km/h: 5 m/s is 18 km/h and plays at 18 / 40 = 0.45.
    const float kmh = glm::length(collision.relativeVelocity) * 3.6f;
    if (kmh < impactSpeed || !impactClip) return;
    if (AudioSource* effects = EffectsSource()) effects->PlayOneShot(impactClip, std::clamp(kmh / 40.0f, 0.3f, 1.0f));
}

}  // namespace korveld
