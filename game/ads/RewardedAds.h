// The one way game code asks for a rewarded advert. The caller has stored its
// reward id in Data_Container::currentRewardedAdId; the network that shows the
// advert calls Data_Container::RewardedAdWatched when the reward is earned.
// Until an ad policy is running there is no advert: nothing is paid and the
// player is told so.
#pragma once

namespace korveld {

struct RewardedAds {
    static void Show(bool preferAdMob);
};

}  // namespace korveld
