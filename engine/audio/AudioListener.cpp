#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace korveld {

KORVELD_COMPONENT(AudioListener);

float AudioListener::volume() { return AudioSystem::Get().masterVolume(); }
void AudioListener::SetVolume(float value) { AudioSystem::Get().SetMasterVolume(value); }
bool AudioListener::pause() { return AudioSystem::Get().paused(); }
void AudioListener::SetPause(bool value) { AudioSystem::Get().SetPaused(value); }

}  // namespace korveld
