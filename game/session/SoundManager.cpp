/*
 * Keeps one shared sound component and plays clips through its two audio sources. Awake and
 * OnDestroy enter and leave the singleton slot; the static calls look the instance up there and
 * forward to its methods. Each step checks for a missing instance, source or clip, so callers need
 * no checks of their own.
 */
#include "game/session/SoundManager.h"

#include "engine/core/GameObject.h"

namespace korveld {

KORVELD_COMPONENT(SoundManager);

void SoundManager::Describe(ComponentType<SoundManager>& t) {
    t.Field("bgAudioSource", &SoundManager::bgAudioSource)
        .Field("soundsAudioSource", &SoundManager::soundsAudioSource)
        .Field("buttonClickClip", &SoundManager::buttonClickClip)
        .Field("coinPickClip", &SoundManager::coinPickClip)
        .Field("purchaseClip", &SoundManager::purchaseClip)
        .Field("levelCompleteClip", &SoundManager::levelCompleteClip)
        .Field("coinsCounting", &SoundManager::coinsCounting)
        .Field("typingClip", &SoundManager::typingClip)
        .Field("bipClip", &SoundManager::bipClip)
        .Field("beepClip", &SoundManager::beepClip)
        .Field("hitClip", &SoundManager::hitClip)
        .Field("cashDeducted", &SoundManager::cashDeducted)
        .Field("checkPointClip", &SoundManager::checkPointClip)
        .Field("hurdleHitClip", &SoundManager::hurdleHitClip)
        .Field("engineStartClip", &SoundManager::engineStartClip)
        .Field("whooshClip", &SoundManager::whooshClip)
        .Field("routeStarted", &SoundManager::routeStarted)
        .Field("routeFinished", &SoundManager::routeFinished)
        .Operation("StopOneShotClip", &SoundManager::StopOneShotClip)
        .Operation("SetSoundFx", &SoundManager::SetSoundFx)
        .Operation("SetMusicFx", &SoundManager::SetMusicFx);
}

// Awake, OnDestroy and Instance() must pass the same rules, or registration and lookup would
// disagree about duplicates.
void SoundManager::Awake() { SingletonSlot<SoundManager>::Created(*this, kSingletonRules); }
void SoundManager::OnDestroy() { SingletonSlot<SoundManager>::Destroyed(*this, kSingletonRules); }

// An unset clip is ignored, so a clip field may be left empty in the scene.
void SoundManager::PlayOneShotClip(const AudioClipPtr& clip) {
    if (soundsAudioSource && clip) soundsAudioSource->PlayOneShot(clip);
}

void SoundManager::StopOneShotClip() {
    if (soundsAudioSource) soundsAudioSource->Stop();
}

// Sets the level of the whole effects source, not of a single clip.
void SoundManager::SetSoundFx(float volume) {
    if (soundsAudioSource) soundsAudioSource->SetVolume(volume);
}

void SoundManager::SetMusicFx(float volume) {
    if (bgAudioSource) bgAudioSource->SetVolume(volume);
}

// Takes a pointer to member, so the caller names a clip without holding an instance:
// Play(&SoundManager::hitClip) reads hitClip from whichever instance is registered at that moment.
void SoundManager::Play(AudioClipPtr SoundManager::*clip) {
    if (SoundManager* sound = Instance()) sound->PlayOneShotClip(sound->*clip);
}

void SoundManager::StopEffects() {
    if (SoundManager* sound = Instance()) sound->StopOneShotClip();
}

}  // namespace korveld
