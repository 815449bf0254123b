/*
 * Hands start-up to AdSdkRuntime and translates its plain success flag into the optional status,
 * filling in two fixed adapter entries when it succeeds.
 */
#include "engine/sdk/MobileAdsSdk.h"

namespace korveld {

void MobileAdsSdk::Initialize(std::function<void(std::optional<AdMobInitializationStatus>)> done) {
    Runtime().Initialize(AdNetwork::AdMob, [done = std::move(done)](bool ok) {
        if (!ok) {
            done(std::nullopt);
            return;
        }
        AdMobInitializationStatus status;
        status.adapterStates = {{"GADMobileAds", "Ready"}, {"LevelPlayMediationAdapter", "Ready"}};
        done(status);
    });
}

}  // namespace korveld
