/*
 * Plays clips by keeping a list of voices and passing each change on to the audio back-end.
 * Whether a voice has ended is worked out from the sound clock, the clip length and the pitch,
 * without asking the back-end. Play and PlayOneShot both go through StartVoice, which also
 * registers the source with AudioSystem. Voices leave through StopVoices or DropFinished, and the
 * source is untracked when none remain.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(AudioSource);

// Clip seconds played: elapsed is what was banked up to resumedAt, and only the running stretch
// since then is scaled by pitch. With elapsed 1, resumedAt 10, now 12 and pitch 1.5 this gives 1 +
// 2 * 1.5 = 4. A negative pitch uses up the clip at the same rate as a positive one.
double AudioSource::Elapsed(const Voice& v, double now) const {
    return v.elapsed + (v.running ? (now - v.resumedAt) * std::fabs(pitch_) : 0.0);
}

// Looping keeps only the main voice alive; one-shots ignore loop_. The small tolerance absorbs
// floating-point rounding, so a clip that has just reached its length counts as ended.
bool AudioSource::Ended(const Voice& v, double now) const {
    if (!v.clip) return true;
    if (!v.oneShot && loop_) return false;
    return Elapsed(v, now) >= double(v.clip->length) - 1e-9;
}

// Mute leaves volume_ untouched, so unmuting brings the old level back.
float AudioSource::VoiceVolume(const Voice& v) const { return mute_ ? 0.0f : volume_ * v.scale; }

bool AudioSource::CanPlay(const char* what) {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource on \"") + gameObject().name + "\": " + what +
                 " refused: the source is disabled or its object inactive");
    return false;
}

void AudioSource::StartVoice(const AudioClipPtr& c, float scale, bool oneShot) {
    AudioSystem& audio = WorldService<AudioSystem>();
    Voice v;
    v.id = audio.NextVoiceId();
    v.clip = c;
    v.scale = scale;
    v.oneShot = oneShot;
    v.resumedAt = audio.Now();
    // A paused source keeps new sounds waiting with the rest until UnPause.
    v.running = !paused_;
    voices_.push_back(v);
    // Called for every voice; Track ignores a source it already lists.
    audio.Track(*this);
    AudioVoice voice{v.id, c->name, c->file, gameObject().name, VoiceVolume(v), pitch_, !oneShot && loop_, oneShot};
    audio.backend().Start(voice);
    // Comes after Start, which is what introduces the id to the back-end.
    if (!v.running) audio.backend().SetPaused(v.id, true);
}

void AudioSource::StopVoices(bool oneShotsToo) {
    if (voices_.empty()) return;
    AudioSystem& audio = WorldService<AudioSystem>();
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->oneShot && !oneShotsToo) {
            ++it;
            continue;
        }
        audio.backend().Stop(it->id);
        it = voices_.erase(it);
    }
    // AudioSystem holds raw pointers, so a source without voices must leave its list. OnDisable
    // and OnDestroy depend on this through Stop.
    if (voices_.empty()) audio.Untrack(*this);
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        Log::Warning("AudioSource on \"" + gameObject().name + "\": Play without a clip");
        return;
    }
    StopVoices(false);
    // Must be cleared before StartVoice, which derives the new voice's running flag from it;
    // otherwise the clip would start out waiting.
    paused_ = false;
    for (Voice& v : voices_) {  // one-shots left waiting by a Pause sound again
        if (v.running) continue;
        v.running = true;
        // Pause has already banked the time played, so only the start of the new stretch is set
        // and the wait does not count.
        v.resumedAt = WorldService<AudioSystem>().Now();
        WorldService<AudioSystem>().backend().SetPaused(v.id, false);
    }
    StartVoice(clip, 1, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        Log::Warning("AudioSource on \"" + gameObject().name + "\": PlayOneShot without a clip");
        return;
    }
    StartVoice(oneShot, std::max(0.0f, volumeScale), true);
}

void AudioSource::Stop() {
    paused_ = false;
    StopVoices(true);
}

void AudioSource::Pause() {
    if (paused_) return;
    // Set even when there are no voices: a one-shot started afterwards then waits until UnPause or
    // Play.
    paused_ = true;
    const double now = WorldService<AudioSystem>().Now();
    for (Voice& v : voices_) {
        if (!v.running) continue;
        // Banked before running is cleared, because Elapsed adds the current stretch only while
        // running is true; the other order would lose it.
        v.elapsed = Elapsed(v, now);
        v.running = false;
        WorldService<AudioSystem>().backend().SetPaused(v.id, true);
    }
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    const double now = WorldService<AudioSystem>().Now();
    for (Voice& v : voices_) {
        if (v.running) continue;
        v.running = true;
        v.resumedAt = now;
        WorldService<AudioSystem>().backend().SetPaused(v.id, false);
    }
}

void AudioSource::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    for (const Voice& v : voices_) WorldService<AudioSystem>().backend().SetVolume(v.id, VoiceVolume(v));
}

void AudioSource::SetMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    for (const Voice& v : voices_) WorldService<AudioSystem>().backend().SetVolume(v.id, VoiceVolume(v));
}

void AudioSource::SetPitch(float pitch) {
    if (pitch == pitch_) return;
    if (!voices_.empty()) {
        // Time played so far counts at the old speed.
        const double now = WorldService<AudioSystem>().Now();
        for (Voice& v : voices_) {
            v.elapsed = Elapsed(v, now);
            // Has no effect on a paused voice, since resuming sets resumedAt afresh.
            v.resumedAt = now;
        }
    }
    // Assigned after the loop because Elapsed reads pitch_. After 2 s at pitch 1, a change to 2
    // banks 2 clip seconds; assigning first would bank 4.
    pitch_ = pitch;
    for (const Voice& v : voices_) WorldService<AudioSystem>().backend().SetPitch(v.id, pitch);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    if (!loop && !voices_.empty()) {
        // A looping clip that stops looping finishes its current round.
        const double now = WorldService<AudioSystem>().Now();
        for (Voice& v : voices_)
            if (!v.oneShot && v.clip && v.clip->length > 0) {
                // At 7 s into a 3 s clip the remainder is 1, leaving 2 s to play. Without this the
                // voice would count as ended at once.
                v.elapsed = std::fmod(Elapsed(v, now), double(v.clip->length));
                v.resumedAt = now;
            }
    }
    loop_ = loop;
    for (const Voice& v : voices_)
        if (!v.oneShot) WorldService<AudioSystem>().backend().SetLoop(v.id, loop);
}

bool AudioSource::isPlaying() const {
    if (voices_.empty() || paused_) return false;
    const double now = WorldService<AudioSystem>().Now();
    // Ended voices stay listed until DropFinished runs, so a non-empty list alone does not prove
    // that something is playing.
    for (const Voice& v : voices_)
        if (!Ended(v, now)) return true;
    return false;
}

float AudioSource::time() const {
    if (voices_.empty()) return 0;
    const double now = WorldService<AudioSystem>().Now();
    for (const Voice& v : voices_) {
        // Play stops the previous main voice first, so at most one voice gets past this test. A
        // paused one does too and reports the position where it was held.
        if (v.oneShot || Ended(v, now)) continue;
        double t = Elapsed(v, now);
        if (loop_ && v.clip->length > 0) t = std::fmod(t, double(v.clip->length));
        return static_cast<float>(t);
    }
    return 0;
}

int AudioSource::voiceCount() const {
    if (voices_.empty()) return 0;
    const double now = WorldService<AudioSystem>().Now();
    auto sounding = [&](const Voice& v) { return !Ended(v, now); };
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), sounding));
}

void AudioSource::DropFinished() {
    AudioSystem& audio = WorldService<AudioSystem>();
    const double now = audio.Now();
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (Ended(*it, now)) {
            // Finished reports a voice that ran out by itself; Stop is used for those cut short.
            audio.backend().Finished(it->id);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    if (voices_.empty()) audio.Untrack(*this);
}

// Describe binds the field straight to volume_, past the clamp in SetVolume.
void AudioSource::Awake() { volume_ = std::clamp(volume_, 0.0f, 1.0f); }

void AudioSource::OnEnable() {
    // Testing clip here keeps a source without one from triggering Play's warning each time it is
    // enabled.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace korveld
