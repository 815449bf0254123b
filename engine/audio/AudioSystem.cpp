/*
 * Keeps the sound clock and the list of sources that have voices, and passes master volume and
 * pause on to the back-end. Sources time their voices by Now, and LateFrame has each tracked
 * source drop the ended ones.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

#include <algorithm>

namespace korveld {

AudioSystem::AudioSystem() : backend_(std::make_unique<RecordingAudioBackend>()) {}
AudioSystem::~AudioSystem() = default;

RecordingAudioBackend* AudioSystem::recorder() { return dynamic_cast<RecordingAudioBackend*>(backend_.get()); }

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Null falls back to the recorder, so backend() has an object to dereference. The newcomer is
    // then given the current volume and pause.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    backend_->SetMasterVolume(masterVolume_);
    if (paused_) backend_->SetListenerPaused(true);
}

void AudioSystem::SetMasterVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == masterVolume_) return;
    masterVolume_ = volume;
    backend_->SetMasterVolume(volume);
}

double AudioSystem::Now() const {
    double real = World::Current().clock().unscaledTime;
    // Real time less all time spent paused. Paused from 10 to 14, the clock holds at 10, then
    // reads 11 at real time 15, so it resumes without a jump.
    return (paused_ ? pausedAt_ : real) - pausedTotal_;
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    double real = World::Current().clock().unscaledTime;
    if (paused)
        pausedAt_ = real;
    else
        pausedTotal_ += real - pausedAt_;
    paused_ = paused;
    backend_->SetListenerPaused(paused);
}

void AudioSystem::Track(AudioSource& source) {
    if (std::find(sounding_.begin(), sounding_.end(), &source) == sounding_.end()) sounding_.push_back(&source);
}

void AudioSystem::Untrack(AudioSource& source) {
    sounding_.erase(std::remove(sounding_.begin(), sounding_.end(), &source), sounding_.end());
}

void AudioSystem::LateFrame() {
    // Over a copy: a source with no voice left untracks itself.
    std::vector<AudioSource*> sources = sounding_;
    for (AudioSource* s : sources) s->DropFinished();
}

}  // namespace korveld
