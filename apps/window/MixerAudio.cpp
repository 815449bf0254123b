#include "apps/window/MixerAudio.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace korveld::window {
namespace {
constexpr int kChannels = 32;  // voices heard at once; later starts beyond this are dropped with a warning
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("window: no sound device (") + SDL_GetError() + "); sounds are only recorded");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("window: the sound device does not open (") + Mix_GetError() +
                     "); sounds are only recorded");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    int channels = Mix_AllocateChannels(kChannels);
    backend->channelVoice_.assign(static_cast<size_t>(channels), 0);
    backend->channelVolume_.assign(static_cast<size_t>(channels), 1.0f);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) Log::Error("window: cannot decode the sound " + file + ": " + Mix_GetError());
    chunks_[file] = chunk;
    return chunk;
}

int MixerAudioBackend::ChannelOf(uint64_t voice) const {
    auto found = voiceChannel_.find(voice);
    if (found == voiceChannel_.end()) return -1;
    int channel = found->second;
    return channelVoice_[static_cast<size_t>(channel)] == voice ? channel : -1;
}

void MixerAudioBackend::ApplyVolume(int channel) {
    float v = channelVolume_[static_cast<size_t>(channel)] * master_;
    Mix_Volume(channel, static_cast<int>(v * MIX_MAX_VOLUME + 0.5f));
}

void MixerAudioBackend::Start(const AudioVoice& voice) {
    if (voice.file.empty()) return;  // a clip made in code has no samples to play
    Mix_Chunk* chunk = ChunkFor(voice.file);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, voice.loop ? -1 : 0);
    if (channel < 0) {
        Log::Warning("window: no free sound channel for " + voice.clip + ": " + Mix_GetError());
        return;
    }
    if (static_cast<size_t>(channel) >= channelVoice_.size()) {
        channelVoice_.resize(static_cast<size_t>(channel) + 1, 0);
        channelVolume_.resize(static_cast<size_t>(channel) + 1, 1.0f);
    }
    uint64_t previous = channelVoice_[static_cast<size_t>(channel)];
    if (previous) voiceChannel_.erase(previous);
    channelVoice_[static_cast<size_t>(channel)] = voice.id;
    channelVolume_[static_cast<size_t>(channel)] = voice.volume;
    voiceChannel_[voice.id] = channel;
    ApplyVolume(channel);
}

void MixerAudioBackend::Stop(uint64_t voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        channelVoice_[static_cast<size_t>(channel)] = 0;
    }
    voiceChannel_.erase(voice);
}

void MixerAudioBackend::Finished(uint64_t voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) channelVoice_[static_cast<size_t>(channel)] = 0;
    voiceChannel_.erase(voice);
}

void MixerAudioBackend::SetPaused(uint64_t voice, bool paused) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void MixerAudioBackend::SetVolume(uint64_t voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    channelVolume_[static_cast<size_t>(channel)] = volume;
    ApplyVolume(channel);
}

void MixerAudioBackend::SetMasterVolume(float volume) {
    master_ = volume;
    for (size_t c = 0; c < channelVoice_.size(); ++c)
        if (channelVoice_[c]) ApplyVolume(static_cast<int>(c));
}

void MixerAudioBackend::SetListenerPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace korveld::window
