// AudioListener: the ears of the scene (a component, usually on the main
// camera) and the master volume and pause that apply to every sound.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace korveld {

class AudioListener : public Component {
public:
    // The master volume, 0..1 (the player's sound setting); values outside are clamped.
    static float volume();
    static void SetVolume(float value);
    // While paused no source advances; sounds resume where they were.
    static bool pause();
    static void SetPause(bool value);

    static void Describe(ComponentType<AudioListener>&) {}
};

}  // namespace korveld
