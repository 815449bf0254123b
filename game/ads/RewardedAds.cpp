/*
 * Passes the request to the running ad policy and returns its answer; without a policy the result
 * is a log warning, a toast and false.
 */
#include "game/ads/RewardedAds.h"

#include "game/ads/ShowAdsController.h"
#include "game/util/DebugExtensions.h"

namespace korveld {

bool RewardedAds::Show(bool preferAdMob) {
    if (ShowAdsController* policy = ShowAdsController::Instance()) return policy->ShowRewardedAd(preferAdMob);
    Log::Warning("rewarded advert requested but no ad policy is running");
    DebugExtensions::ShowAndroidToastMessage("No rewarded video available right now");
    return false;
}

}  // namespace korveld
