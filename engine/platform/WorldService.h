// Per-world engine services made on first use: the state behind the static
// facades (Screen, Input, AudioListener, ...) lives in a WorldSystem of the
// current world, so every new world starts from the defaults.
#pragma once

#include "engine/core/World.h"

#include <memory>

namespace korveld {

// The current world's S, added to it on first use. Not to be called from a
// system's FixedStep or LateFrame: the world walks its system list there.
template <class S>
S& WorldService() {
    World& world = World::Current();
    if (S* s = world.System<S>()) return *s;
    return world.AddSystem(std::make_unique<S>());
}

}  // namespace korveld
