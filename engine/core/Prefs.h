// The current world's key-value store, as game code reads and writes its
// saved values ("CareerLevelsUnlocked", the settings, the rewards).
#pragma once

#include "engine/core/World.h"

namespace korveld {

inline KeyValueStore& Prefs() { return World::Current().store(); }

}  // namespace korveld
