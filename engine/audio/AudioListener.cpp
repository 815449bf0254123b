/*
 * Forwards the static volume and pause calls to the AudioSystem service, which holds the state;
 * the component stores none, so no instance is needed.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace korveld {

KORVELD_COMPONENT(AudioListener);

float AudioListener::volume() { return WorldService<AudioSystem>().masterVolume(); }
void AudioListener::SetVolume(float value) { WorldService<AudioSystem>().SetMasterVolume(value); }
bool AudioListener::pause() { return WorldService<AudioSystem>().paused(); }
void AudioListener::SetPause(bool value) { WorldService<AudioSystem>().SetPaused(value); }

}  // namespace korveld
