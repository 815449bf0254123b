// The one way game code asks for a rewarded advert. The caller has stored its
// reward id (a RewardId) in the wallet's currentRewardedAdId; this asks the
// ad policy (ShowAdsController::ShowRewardedAd), and the network that shows
// the advert calls the wallet's RewardedAdWatched once when the reward is
// earned. True when an advert was handed to a network. Without an ad policy
// in the scenes there is no advert: nothing is paid and the player is told so.
#pragma once

namespace korveld {

struct RewardedAds {
    static bool Show(bool preferAdMob);
};

}  // namespace korveld
