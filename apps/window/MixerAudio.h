// The audio back-end the window hears through: SDL_mixer channels, one per
// voice, with each clip's file decoded once and kept for the run. SDL_mixer has
// no pitch of its own: a pitched voice plays a copy of its clip resampled to
// the pitch, in steps of 3 % (kept for the run, so an engine sweeping its
// range makes a few dozen copies once); a change of step starts the copy over,
// which a looping engine clip hides. A loop change takes effect at the voice's
// next start.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace korveld::window {

class MixerAudioBackend : public AudioBackend {
public:
    // Opens the sound device; null with a warning logged when there is none
    // (the caller keeps the recording back-end then).
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;

    void Start(const AudioVoice& voice) override;
    void Stop(uint64_t voice) override;
    void Finished(uint64_t voice) override;
    void SetPaused(uint64_t voice, bool paused) override;
    void SetVolume(uint64_t voice, float volume) override;
    void SetPitch(uint64_t voice, float pitch) override;
    void SetLoop(uint64_t, bool) override {}
    void SetMasterVolume(float volume) override;
    void SetListenerPaused(bool paused) override;

private:
    MixerAudioBackend() = default;
    // The channel still playing this voice, or -1 (ended, or reused by another voice).
    int ChannelOf(uint64_t voice) const;
    Mix_Chunk* ChunkFor(const std::string& file);
    // The clip resampled to a pitch step (0 is the clip itself); null when it cannot be made.
    Mix_Chunk* PitchedChunk(const std::string& file, int step);
    struct Voice {
        std::string file, clip;
        bool loop = false;
        int step = 0;
    };
    std::map<uint64_t, Voice> voices_;  // the voices on a channel now
    std::map<std::pair<std::string, int>, std::pair<Mix_Chunk*, std::vector<uint8_t>>> pitched_;
    void ApplyVolume(int channel);

    std::map<std::string, Mix_Chunk*> chunks_;  // owned; null for files that failed
    std::vector<uint64_t> channelVoice_;        // voice id on each channel, 0 when free
    std::vector<float> channelVolume_;          // the voice's own volume on each channel
    std::map<uint64_t, int> voiceChannel_;
    float master_ = 1;
};

}  // namespace korveld::window
