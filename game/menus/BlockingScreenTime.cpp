/*
 * Sets the time scale to 0 and back to 1, with a flag that makes repeated calls harmless.
 */
#include "game/menus/BlockingScreenTime.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace korveld {

void BlockingScreenTime::Hold(const std::string& /*screen*/) {
    if (holding_) return;
    holding_ = true;
    Time::SetTimeScale(0);
}

void BlockingScreenTime::Release() {
    if (!holding_) return;
    holding_ = false;
    // The destructor can get here when no world exists.
    if (World::CurrentOrNull()) Time::SetTimeScale(1);
}

}  // namespace korveld
