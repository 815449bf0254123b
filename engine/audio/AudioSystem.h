// The audio model of a world: the sound clock, the master volume and pause,
// the sources that are sounding, and the back-end that makes them heard.
//
// Sound runs on real time, not game time: a game paused with time scale 0
// still hears its menu clicks play out and end, as players expect. The clock
// is the frame-sampled unscaled time, so headless runs stay reproducible; it
// stands still while the listener is paused.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

#include <memory>
#include <vector>

namespace korveld {

class AudioSource;

class AudioSystem : public WorldSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    // The default back-end, or null once another one is installed.
    RecordingAudioBackend* recorder();
    // Install before sounds play: the new back-end hears of voices started after it.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);  // clamped to 0..1
    bool paused() const { return paused_; }
    void SetPaused(bool paused);

    // Sound time in seconds.
    double Now() const;
    uint64_t NextVoiceId() { return ++lastVoice_; }

    // Sources with voices, kept so ended voices are cleared once a frame.
    void Track(AudioSource& source);
    void Untrack(AudioSource& source);
    ProfileSection profileSection() const override { return ProfileSection::Audio; }
    void LateFrame() override;

private:
    std::unique_ptr<AudioBackend> backend_;
    float masterVolume_ = 1;
    bool paused_ = false;
    double pausedAt_ = 0, pausedTotal_ = 0;
    uint64_t lastVoice_ = 0;
    std::vector<AudioSource*> sounding_;
};

}  // namespace korveld
