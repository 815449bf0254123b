// The ad layer's freezes of game time: a full-screen advert and the timed
// advert's countdown each hold a named freeze of the world's TimeFreeze while
// they run; game time stands still while any hold is alive.
#pragma once

#include "game/services/TimeFreeze.h"

namespace korveld {

using AdFreezeHold = FreezeHold;

// A named hold of the current world's time freeze.
inline FreezeHold HoldAdFreeze(const char* owner) { return TimeFreeze::Current().Hold(owner); }

}  // namespace korveld
