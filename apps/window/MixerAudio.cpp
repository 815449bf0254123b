/*
 * Plays voices on SDL_mixer channels and keeps the books that tie a voice id to its channel. Open
 * sets up the device and the channel tables; Start picks a chunk, lets the mixer choose a channel
 * and records the voice under it. Later calls find the channel through ChannelOf and do nothing to
 * the mixer when the voice no longer has one. Decoded files and pitched copies are cached, and the
 * destructor silences the channels before it frees them.
 */
#include "apps/window/MixerAudio.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace korveld::window {
namespace {
constexpr int kChannels = 32;  // voices heard at once; later starts beyond this are dropped with a warning
constexpr float kPitchStep = 1.03f;
constexpr int kMaxStep = 48;   // about 4x either way

int StepOf(float pitch) {
    // Zero, negative and NaN pitches fail this test and count as unpitched.
    if (!(pitch > 0)) return 0;
    // Steps are even in the logarithm, so each is the same ratio: pitch 1.5 gives ln 1.5 / ln 1.03
    // = 13.7, step 14, which plays at 1.03^14 = 1.513.
    return std::clamp(static_cast<int>(std::lround(std::log(pitch) / std::log(kPitchStep))), -kMaxStep, kMaxStep);
}
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("window: no sound device (") + SDL_GetError() + "); sounds are only recorded");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("window: the sound device does not open (") + Mix_GetError() +
                     "); sounds are only recorded");
        // Undoes the successful SDL_InitSubSystem above, since no object exists whose destructor
        // would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // The tables take their size from the count the mixer reports, as they are indexed by its
    // channel numbers.
    int channels = Mix_AllocateChannels(kChannels);
    backend->channelVoice_.assign(static_cast<size_t>(channels), 0);
    backend->channelVolume_.assign(static_cast<size_t>(channels), 1.0f);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playing channels still read from the chunks, so they stop before the memory goes; the chunks
    // go before the device closes.
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    for (auto& [key, held] : pitched_)
        if (held.first) Mix_FreeChunk(held.first);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) Log::Error("window: cannot decode the sound " + file + ": " + Mix_GetError());
    // A failure is stored as null too, so a broken file is tried and logged once and not at each
    // start.
    chunks_[file] = chunk;
    return chunk;
}

Mix_Chunk* MixerAudioBackend::PitchedChunk(const std::string& file, int step) {
    Mix_Chunk* original = ChunkFor(file);
    if (!original || step == 0) return original;
    auto found = pitched_.find({file, step});
    if (found != pitched_.end()) return found->second.first;
    // The device's format: 16-bit samples, as many channels as it opened with.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    auto& held = pitched_[{file, step}];
    if ((format != AUDIO_S16SYS) || channels < 1) {
        Log::Warning("window: the sound device's format cannot be resampled; " + file + " plays unpitched");
        held.first = original;
        return original;
    }
    const auto* in = reinterpret_cast<const int16_t*>(original->abuf);
    // A frame is one sample for each channel: in stereo that is 4 bytes, so 176400 bytes make
    // 44100 frames.
    const size_t frames = original->alen / (sizeof(int16_t) * static_cast<size_t>(channels));
    const double ratio = std::pow(static_cast<double>(kPitchStep), step);
    // A higher pitch means fewer output frames: at step 14, 44100 frames become 44100 / 1.5126 =
    // 29155. At least one is kept, so the copy is not empty.
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(frames) / ratio));
    held.second.resize(outFrames * static_cast<size_t>(channels) * sizeof(int16_t));
    auto* out = reinterpret_cast<int16_t*>(held.second.data());
    for (size_t f = 0; f < outFrames; ++f) {
        // Each output frame reads the source at a fractional place and blends its two neighbours.
        // With ratio 1.5126, frame 1 falls at 1.5126 and takes 0.4874 of source frame 1 and 0.5126
        // of frame 2.
        const double at = static_cast<double>(f) * ratio;
        const size_t a = std::min(static_cast<size_t>(at), frames - 1);
        const size_t b = (a + 1) % frames;  // wraps, so a loop stays seamless
        const double w = at - static_cast<double>(static_cast<size_t>(at));
        for (int c = 0; c < channels; ++c) {
            const double v = in[a * static_cast<size_t>(channels) + static_cast<size_t>(c)] * (1 - w) +
                             in[b * static_cast<size_t>(channels) + static_cast<size_t>(c)] * w;
            out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(v);
        }
    }
    // Mix_QuickLoad_RAW does not copy the samples, so the chunk points into held.second. The
    // vector lives in the map beside the chunk and must not be resized or erased while the chunk
    // is in use.
    held.first = Mix_QuickLoad_RAW(held.second.data(), static_cast<Uint32>(held.second.size()));
    if (!held.first) {
        Log::Error("window: cannot make a pitched copy of " + file + ": " + Mix_GetError());
        held.first = original;
    }
    return held.first;
}

int MixerAudioBackend::ChannelOf(uint64_t voice) const {
    auto found = voiceChannel_.find(voice);
    if (found == voiceChannel_.end()) return -1;
    int channel = found->second;
    // The channel may have gone to another voice since, so the entry counts only if the channel's
    // own record still names this voice.
    return channelVoice_[static_cast<size_t>(channel)] == voice ? channel : -1;
}

void MixerAudioBackend::ApplyVolume(int channel) {
    float v = channelVolume_[static_cast<size_t>(channel)] * master_;
    // The product is rounded to the mixer's 0 to 128 scale: a voice at 0.5 under a master of 0.8
    // gives 51.2, set as 51.
    Mix_Volume(channel, static_cast<int>(v * MIX_MAX_VOLUME + 0.5f));
}

void MixerAudioBackend::Start(const AudioVoice& voice) {
    if (voice.file.empty()) return;  // a clip made in code has no samples to play
    const int step = StepOf(voice.pitch);
    Mix_Chunk* chunk = PitchedChunk(voice.file, step);
    if (!chunk) return;
    // Channel -1 asks for the first free channel; a loop count of -1 repeats without end and 0
    // plays once.
    int channel = Mix_PlayChannel(-1, chunk, voice.loop ? -1 : 0);
    if (channel < 0) {
        Log::Warning("window: no free sound channel for " + voice.clip + ": " + Mix_GetError());
        return;
    }
    if (static_cast<size_t>(channel) >= channelVoice_.size()) {
        channelVoice_.resize(static_cast<size_t>(channel) + 1, 0);
        channelVolume_.resize(static_cast<size_t>(channel) + 1, 1.0f);
    }
    // The mixer can hand out a channel whose sound ended before Finished or Stop was called for
    // it. The old voice's records are removed first, so a late call for that id finds nothing and
    // leaves the new voice alone.
    uint64_t previous = channelVoice_[static_cast<size_t>(channel)];
    if (previous) {
        voiceChannel_.erase(previous);
        voices_.erase(previous);
    }
    channelVoice_[static_cast<size_t>(channel)] = voice.id;
    channelVolume_[static_cast<size_t>(channel)] = voice.volume;
    voiceChannel_[voice.id] = channel;
    voices_[voice.id] = {voice.file, voice.clip, voice.loop, step};
    // The channel keeps the volume of its last user, so it is set for each new voice.
    ApplyVolume(channel);
}

void MixerAudioBackend::SetPitch(uint64_t voice, float pitch) {
    const int channel = ChannelOf(voice);
    auto found = voices_.find(voice);
    if (channel < 0 || found == voices_.end()) return;
    Voice& v = found->second;
    const int step = StepOf(pitch);
    // Changes within one step cost nothing and do not restart the sound: going from 1.00 to 1.01
    // stays at step 0.
    if (step == v.step) return;
    Mix_Chunk* chunk = PitchedChunk(v.file, step);
    if (!chunk) return;
    v.step = step;
    // Same channel, same volume: only the samples change.
    Mix_PlayChannel(channel, chunk, v.loop ? -1 : 0);
}

void MixerAudioBackend::Stop(uint64_t voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        channelVoice_[static_cast<size_t>(channel)] = 0;
    }
    voiceChannel_.erase(voice);
    voices_.erase(voice);
}

// Clears the same records as Stop but does not halt the channel, as the sound has run out by
// itself.
void MixerAudioBackend::Finished(uint64_t voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) channelVoice_[static_cast<size_t>(channel)] = 0;
    voiceChannel_.erase(voice);
    voices_.erase(voice);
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
    // Free channels are passed over; Start applies the current master when it next uses them.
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
