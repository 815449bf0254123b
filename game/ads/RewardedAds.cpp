#include "game/ads/RewardedAds.h"

#include "engine/base/Log.h"
#include "game/util/DebugExtensions.h"

namespace korveld {

void RewardedAds::Show(bool /*preferAdMob*/) {
    Log::Warning("rewarded advert requested but no ad policy is running");
    DebugExtensions::ShowAndroidToastMessage("No rewarded video available right now");
}

}  // namespace korveld
