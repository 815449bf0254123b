// The game's music and effects sources and its named clips. The first
// instance is kept across scene changes; a later one removes its own object.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "game/util/Singleton.h"

namespace korveld {

class SoundManager : public Component {
public:
    // The first instance is registered and, standing at the root, kept across
    // scene changes; a later one removes its whole object. No search.
    static constexpr SingletonRules kSingletonRules{.duplicate = SingletonRules::Duplicate::RemoveObject,
                                                    .clearOnAnyDestruction = false,
                                                    .searchWhenEmpty = false,
                                                    .keepRegisteredRootAcrossScenes = true};
    static SoundManager* Instance() { return SingletonSlot<SoundManager>::Instance(kSingletonRules); }

    Ref<AudioSource> bgAudioSource;      // music
    Ref<AudioSource> soundsAudioSource;  // effects and one-shots
    AudioClipPtr buttonClickClip, coinPickClip, purchaseClip, levelCompleteClip, coinsCounting, typingClip, bipClip,
        beepClip, hitClip, cashDeducted, checkPointClip, hurdleHitClip, engineStartClip, whooshClip, routeStarted,
        routeFinished;

    void Awake() override;
    void OnDestroy() override;

    void PlayOneShotClip(const AudioClipPtr& clip);
    void StopOneShotClip();  // stops the effects source and whatever one-shot it plays
    void SetSoundFx(float volume);
    void SetMusicFx(float volume);

    // On the live instance, when there is one (a level runs without sound otherwise).
    static void Play(AudioClipPtr SoundManager::*clip);
    static void StopEffects();

    static void Describe(ComponentType<SoundManager>& t);
};

}  // namespace korveld
