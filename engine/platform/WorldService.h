// Per-world engine services made on first use: the state behind the static
// facades (Screen, Input, AudioListener, ...) lives in a WorldSystem of the
// current world, so every new world starts from the defaults.
//
// The world walks its system list during fixed steps and at the end of the
// frame, and adding a system there would disturb that walk. So the first use
// of any registered service installs all of them at once: once a scene has a
// camera, a canvas or a sound, game code running inside physics callbacks
// finds every service already in place.
#pragma once

#include "engine/core/World.h"

#include <memory>

namespace korveld {

namespace detail {
using ServiceInstaller = void (*)(World&);
bool RegisterWorldService(ServiceInstaller installer);
void InstallWorldServices(World& world);
}  // namespace detail

template <class S>
void InstallWorldService(World& world) {
    if (!world.System<S>()) world.AddSystem(std::make_unique<S>());
}

// The current world's S, made (with every other registered service) on first use.
template <class S>
S& WorldService() {
    World& world = World::Current();
    if (S* s = world.System<S>()) return *s;
    detail::InstallWorldServices(world);
    if (S* s = world.System<S>()) return *s;
    return world.AddSystem(std::make_unique<S>());  // a service nobody registered
}

}  // namespace korveld

// Registers a service type for installation with the others; once, in its .cpp.
#define KORVELD_WORLD_SERVICE(S)                                  \
    [[maybe_unused]] static const bool korveld_world_service_##S = \
        ::korveld::detail::RegisterWorldService(&::korveld::InstallWorldService<S>)
