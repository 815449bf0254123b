// The one rule both ad adapters pay a rewarded advert by: through the wallet,
// at most once per shown advert, whatever number of earned-reward and close
// callbacks the network sends, and never for an advert that failed to show.
// Each refusal and each payment goes to the ad decision log.
#pragma once

namespace korveld {

// `shown`/`failed` describe the advert the callback is about; `rewardPaid` is
// its own flag, set here when it pays. `network` names it in the log, `why`
// names the callback.
void PayRewardOnce(bool shown, bool failed, bool& rewardPaid, const char* network, const char* why);

}  // namespace korveld
