// A world with the ad layer as the game scene has it: the policy, both
// adapters over the stand-in networks, the consent controller and the
// wallet, on a reachable network. Latencies are short so a test steps a few
// seconds; the stand-ins still answer on their worker thread.
#pragma once

#include "tests/support/TestWorld.h"

#include "engine/core/Resources.h"
#include "engine/platform/Reachability.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "game/ads/AdDecisionLog.h"
#include "game/ads/AdmobAdsController.h"
#include "game/ads/AdsReachability.h"
#include "game/ads/LevelPlayAdsController.h"
#include "game/ads/ShowAdsController.h"
#include "game/ads/ShowAdsFlag_ServerDownload.h"
#include "game/data/Data_Container.h"
#include "game/services/AdConsentController.h"
#include "game/util/SequenceExtensions.h"

#include <gtest/gtest.h>

namespace korveld::testing {

inline AdSdkSettings QuickNetworks() {
    AdSdkSettings s;
    for (AdNetworkSettings* n : {&s.admob, &s.levelplay}) {
        n->initLatency = 0.1;
        n->loadLatency = 0.2;
        n->watchSeconds = 1;
        n->fillRate = 1;
    }
    s.levelplay.initLatency = 0.15;
    s.consent.latency = 0.05;
    return s;
}

struct AdsFixture : ::testing::Test {
    TestWorld world{std::string(KORVELD_SOURCE_DIR) + "/assets"};
    AdSdkRuntime& runtime;
    Data_Container* wallet = nullptr;
    AdConsentController* consent = nullptr;
    ShowAdsController* policy = nullptr;
    AdmobAdsController* admob = nullptr;
    LevelPlayAdsController* levelPlay = nullptr;
    ShowAdsFlag_ServerDownload* remote = nullptr;

    explicit AdsFixture(AdSdkSettings settings = QuickNetworks(), bool remoteApplied = true)
        : runtime(world.AddService(std::make_unique<AdSdkRuntime>(settings))) {
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        GameObject::Create("SequenceExtensions")->AddComponent<SequenceExtensions>();
        wallet = GameObject::Create("Data_Container")->AddComponent<Data_Container>();
        consent = GameObject::Create("AdConsentController")->AddComponent<AdConsentController>();
        GameObject* holder = GameObject::Create("Ads");
        holder->SetActive(false);
        policy = holder->AddComponent<ShowAdsController>();
        policy->adNotAvailableCanvasTemplate = Resources::LoadPrefab("Ads/AdNotAvailableCanvas");
        admob = holder->AddComponent<AdmobAdsController>();
        admob->_interstitialID = "test/interstitial";
        admob->_rewarded_interstitialID = "test/rewarded-interstitial";
        admob->appOpenAd_id = "test/app-open";
        admob->_bannerID = "test/banner-1";
        admob->_bannerID_2 = "test/banner-2";
        levelPlay = holder->AddComponent<LevelPlayAdsController>();
        levelPlay->appKey = "test-key";
        remote = holder->AddComponent<ShowAdsFlag_ServerDownload>();
        remote->dataDownloadedFromServerFlag = remoteApplied;
        holder->SetActive(true);
    }
    ~AdsFixture() override { Reachability::ClearOverride(); }

    // Switches the device's network for the ad layer at once.
    static void SetOnline(bool online) {
        Reachability::SetOverride(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                         : NetworkReachability::NotReachable);
        AdsReachability::Forget();
    }

    // Both networks started and the start-up loads answered.
    void StepUntilReady() {
        for (int i = 0;
             i < 600 && !(AdmobAdsController::isAdmobInitialized() == true && levelPlay->isLevelPlayInitialized &&
                          admob->interstitialAd && admob->rewardedInterstitialAd &&
                          !levelPlay->isInterstitialInProgress && !levelPlay->isRewardedInProgress);
             ++i)
            world.StepFrames(1);
        world.Step(0.1);
    }
    // Until the advert on screen has closed by itself and its callbacks have arrived.
    void WatchToTheEnd() {
        for (int i = 0; i < 600 && runtime.screen().fullScreen; ++i) world.StepFrames(1);
        world.StepFrames(3);
    }
    bool NoticeShown() const {
        return policy->adNotAvailableCanvasInstance && policy->adNotAvailableCanvasInstance->activeSelf();
    }
};

}  // namespace korveld::testing
