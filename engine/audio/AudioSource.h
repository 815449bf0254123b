// AudioSource: plays clips at its object: one main clip (Play, optionally
// looping) and any number of one-shots on top (PlayOneShot). isPlaying is true
// while any of them sounds; a clip that does not loop ends once its length
// has passed in sound time (real time, see AudioSystem.h), divided by the
// pitch. Disabling or destroying the source stops everything it plays.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <vector>

namespace korveld {

class AudioSource : public Component {
public:
    AudioClipPtr clip;        // the main clip, read by Play
    bool playOnAwake = true;  // plays the clip whenever the source becomes live

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // speed factor; 0 holds the sound where it is
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts the main clip from its beginning (one-shots play on). A source that
    // is disabled or inactive, or has no clip, refuses with a warning.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // The clip once, at volume x volumeScale, beside whatever plays.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

    bool isPlaying() const;
    // Seconds into the main clip (within the current round when looping); 0 when it is not playing.
    float time() const;
    // Voices sounding now: the main clip and the one-shots.
    int voiceCount() const;

    void Awake() override;  // file values are clamped like set ones
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // For AudioSystem: clears voices that have ended.
    void DropFinished();

    static void Describe(ComponentType<AudioSource>& t) {
        t.Field("clip", &AudioSource::clip)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("volume", &AudioSource::volume_)
            .Field("pitch", &AudioSource::pitch_)
            .Field("loop", &AudioSource::loop_)
            .Field("mute", &AudioSource::mute_)
            .Operation("Play", &AudioSource::Play)
            .Operation("Stop", &AudioSource::Stop)
            .Operation("Pause", &AudioSource::Pause)
            .Operation("UnPause", &AudioSource::UnPause)
            .Operation("SetVolume", &AudioSource::SetVolume)
            .Operation("SetMute", &AudioSource::SetMute);
    }

private:
    struct Voice {
        uint64_t id = 0;
        AudioClipPtr clip;
        float scale = 1;
        bool oneShot = false;
        bool running = true;
        double elapsed = 0;    // clip seconds played up to resumedAt
        double resumedAt = 0;  // sound time of the last start or resume
    };
    double Elapsed(const Voice& v, double now) const;
    bool Ended(const Voice& v, double now) const;
    float VoiceVolume(const Voice& v) const;
    bool CanPlay(const char* what);
    void StartVoice(const AudioClipPtr& c, float scale, bool oneShot);
    void StopVoices(bool oneShotsToo);

    float volume_ = 1, pitch_ = 1;
    bool loop_ = false, mute_ = false;
    bool paused_ = false;
    std::vector<Voice> voices_;
};

}  // namespace korveld
