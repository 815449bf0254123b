// One decision of the ad policy with both stand-in networks initialised:
//  - AdDispatch/RefusedBySpacing: a plain interstitial asked for 4 s after the
//    last one (the flag and spacing tests, the refusal's reason text, the
//    inspector's record);
//  - AdDispatch/NetworkChoice: a rewarded advert asked for with the spacing
//    passed and neither network holding an advert, loads in flight (the
//    policy tests, both adapters' availability tests in order, the notice and
//    the record);
//  - AdDispatch/PlainReference: the same policy test and network choice as
//    plain comparisons on a struct of flags and two readiness booleans, the
//    least work the decision can be (no lookups, no texts, no record).
// Goal: a decision under 5 µs, so asking every frame costs nothing.
// Run: build/bin/bench_game --benchmark_filter=AdDispatch
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Reachability.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "game/ads/AdDecisionLog.h"
#include "game/ads/AdmobAdsController.h"
#include "game/ads/LevelPlayAdsController.h"
#include "game/ads/ShowAdsController.h"
#include "game/ads/ShowAdsFlag_ServerDownload.h"
#include "game/data/Data_Container.h"
#include "game/services/AdConsentController.h"
#include "game/util/SequenceExtensions.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace korveld;

namespace {

struct AdWorld {
    World world;
    ShowAdsController* policy = nullptr;
    AdWorld() {
        Log::SetQuiet(true);
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        AdSdkSettings s;
        for (AdNetworkSettings* n : {&s.admob, &s.levelplay}) {
            n->initLatency = 0;
            n->loadLatency = 1e6;  // loads stay in flight: no advert is ever held
        }
        world.AddService(std::make_unique<AdSdkRuntime>(s));
        world.scenes().CreateScene("Bench");
        GameObject::Create("SequenceExtensions")->AddComponent<SequenceExtensions>();
        GameObject::Create("Data_Container")->AddComponent<Data_Container>();
        GameObject::Create("Consent")->AddComponent<AdConsentController>()->SetStatus(ConsentStatus::NotRequired);
        GameObject* holder = GameObject::Create("Ads");
        holder->SetActive(false);
        policy = holder->AddComponent<ShowAdsController>();
        auto* admob = holder->AddComponent<AdmobAdsController>();
        admob->_interstitialID = admob->_rewarded_interstitialID = admob->appOpenAd_id = "bench";
        holder->AddComponent<LevelPlayAdsController>()->appKey = "bench";
        holder->AddComponent<ShowAdsFlag_ServerDownload>()->dataDownloadedFromServerFlag = true;
        holder->SetActive(true);
        world.Step(0.5);
    }
    ~AdWorld() { Reachability::ClearOverride(); }
};

void RefusedBySpacing(benchmark::State& state) {
    AdWorld w;
    for (auto _ : state) {
        w.policy->lastTimeInterstitialAdCalled = static_cast<float>(w.world.clock().time - 4);
        w.policy->ShowInterstitialAd(true, false);
    }
    state.SetLabel(AdDecisionLog::Of().entries().back().decision);
}
BENCHMARK(RefusedBySpacing)->Name("AdDispatch/RefusedBySpacing");

void NetworkChoice(benchmark::State& state) {
    AdWorld w;
    for (auto _ : state) {
        w.policy->lastTimeRewardedInterstitialAdCalled = ShowAdsController::kStartStamp;
        benchmark::DoNotOptimize(w.policy->ShowRewardedAd(true));
    }
    state.SetLabel(AdDecisionLog::Of().entries().back().decision);
}
BENCHMARK(NetworkChoice)->Name("AdDispatch/NetworkChoice");

struct PlainPolicy {
    bool online = true, rewardedOn = true;
    float lastRewarded = -30, spacing = 30;
    bool admobReady = false, levelPlayReady = false;
};

void PlainReference(benchmark::State& state) {
    PlainPolicy p;
    double now = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        int network = -1;
        if (p.online && p.rewardedOn && (p.lastRewarded <= -30 || now > p.lastRewarded + p.spacing))
            network = p.admobReady ? 0 : p.levelPlayReady ? 1 : -1;
        benchmark::DoNotOptimize(network);
        now += 0.001;
    }
}
BENCHMARK(PlainReference)->Name("AdDispatch/PlainReference");

}  // namespace
