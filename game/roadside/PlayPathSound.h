// A sound point on an Open World route: the player's truck passing it moves
// the route marker on, hides the point and plays its clip (when it has one).
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Registry.h"

namespace korveld {

class PlayPathSound : public Component {
public:
    AudioClipPtr clip;  // may be empty

    void OnTriggerEnter(Collider& other) override;
    static void Describe(ComponentType<PlayPathSound>& t) { t.Field("clip", &PlayPathSound::clip); }
};

}  // namespace korveld
