// What the ad layer keeps for one run of the game (one world): whether AdMob
// has started and whether the run's first app-open advert has been asked for.
#pragma once

#include "engine/core/World.h"

#include <optional>

namespace korveld {

struct AdsRunState : Service {
    std::optional<bool> isAdmobInitialized;  // unset, false (under way) or true
    bool isFirstAppOpenAdShown = false;
};

}  // namespace korveld
