/*
 * Two early returns turn a callback away before the caller's flag and the wallet are touched.
 */
#include "game/ads/RewardOnce.h"

#include "game/ads/AdDecisionLog.h"
#include "game/data/Data_Container.h"

#include <string>

namespace korveld {

void PayRewardOnce(bool shown, bool failed, bool& rewardPaid, const char* network, const char* why) {
    if (!shown || failed) {
        AdDecisionLog::Of().Event(std::string(why) + " for an advert that was not shown: nothing paid");
        return;
    }
    if (rewardPaid) {
        AdDecisionLog::Of().Event(std::string(why) + " again for the same advert: nothing paid");
        return;
    }
    // Set before the wallet is called, so a second callback that arrives during the payment is
    // already refused.
    rewardPaid = true;
    if (Data_Container* wallet = Data_Container::Instance()) {
        wallet->RewardedAdWatched();
        AdDecisionLog::Of().RewardPaid(network);
    }
}

}  // namespace korveld
