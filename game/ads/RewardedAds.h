// The one way game code asks for a rewarded advert. The caller has stored its
// reward id (a RewardId) in the wallet's currentRewardedAdId; the network that
// shows the advert calls the wallet's RewardedAdWatched when the reward is
// earned.
// Until an ad policy is running there is no advert: nothing is paid and the
// player is told so.
#pragma once

namespace korveld {

struct RewardedAds {
    static void Show(bool preferAdMob);
};

}  // namespace korveld
