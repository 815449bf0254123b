// Adverts shown by the adapters over the stand-in networks reach Firebase,
// GameAnalytics and ByteBrew through the revenue reporter: the shown-ad event
// and the paid impression, with the networks' own values and names.
#include "tests/game/ads/AdsFixture.h"

#include "engine/sdk/ByteBrewService.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "engine/sdk/FirebaseApp.h"
#include "engine/sdk/GameAnalyticsService.h"
#include "engine/sdk/LevelPlaySdk.h"
#include "game/analytics/AdsAnalyticsController.h"
#include "game/analytics/ByteBrewManager.h"
#include "game/analytics/CrashlyticsInit.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/analytics/QuarnAnalysisManager.h"
#include "game/services/ContinuesInternetConnectivityController.h"

#include <gtest/gtest.h>

using namespace korveld;

namespace {

// Runs adverts through the ad layer and checks what the analytics services record of them. The
// helpers pick recorded events by name and, for paid impressions, by ad unit; the Revenue fixture
// puts the analytics managers beside the ad adapters and sets fixed payments per advert. A test
// shows an advert through the policy or an adapter, steps the world until it has been watched,
// then reads the services' event lists. Totals and event lists build up within a test, so later
// checks count on what earlier adverts left behind.
std::vector<FirebaseEvent> Firebase(const std::string& name) {
    std::vector<FirebaseEvent> out;
    for (FirebaseEvent& e : FirebaseAnalytics::SentEvents())
        if (e.name == name) out.push_back(std::move(e));
    return out;
}
// The pointer leads into the event's own parameter list, so it may be used only while that event
// lives. It is null when no parameter has the name, which both readers below test before they look
// at the value.
const FirebaseParameter* Parameter(const FirebaseEvent& e, const std::string& name) {
    for (const FirebaseParameter& p : e.parameters)
        if (p.name == name) return &p;
    return nullptr;
}
// A missing parameter and one that holds something other than text both give "(none)". A wrong
// type therefore shows up as a failed comparison instead of an exception from std::get.
std::string ParamText(const FirebaseEvent& e, const std::string& name) {
    const FirebaseParameter* p = Parameter(e, name);
    return p && std::holds_alternative<std::string>(p->value) ? std::get<std::string>(p->value) : "(none)";
}
// Only a parameter held as a double counts: a whole number stored as an integer type gives -1,
// just as a missing one does. The checks on "value" thus cover its type too.
double Number(const FirebaseEvent& e, const std::string& name) {
    const FirebaseParameter* p = Parameter(e, name);
    return p && std::holds_alternative<double>(p->value) ? std::get<double>(p->value) : -1;
}
std::vector<ByteBrewEvent> ByteBrew(const std::string& name) {
    std::vector<ByteBrewEvent> out;
    for (ByteBrewEvent& e : ByteBrewService::SentEvents())
        if (e.name == name) out.push_back(std::move(e));
    return out;
}
std::vector<GAEvent> GameAnalytics(const std::string& name) {
    std::vector<GAEvent> out;
    for (GAEvent& e : GameAnalyticsService::SentEvents())
        if (e.name == name) out.push_back(std::move(e));
    return out;
}
// The paid impressions ByteBrew and GameAnalytics heard of one full-screen
// unit (the banners at start pay too): AdMob names it as the format,
// LevelPlay as the ad unit.
std::vector<ByteBrewEvent> ByteBrewPaid(const std::string& key, const std::string& unit) {
    std::vector<ByteBrewEvent> out;
    // Indexing with [] adds an empty entry when the key is missing, which needs a non-const event.
    // ByteBrew() returns its own vector, so neither that nor the move touches the service's
    // record.
    for (ByteBrewEvent& e : ByteBrew("ad_impression"))
        if (e.parameters[key] == unit) out.push_back(std::move(e));
    return out;
}
std::vector<GAEvent> GameAnalyticsPaid(const std::string& key, const std::string& unit) {
    std::vector<GAEvent> out;
    for (GAEvent& e : GameAnalytics("ad_impression"))
        if (e.fields[key] == unit) out.push_back(std::move(e));
    return out;
}

// The ad layer with the analytics managers beside it, Firebase ready.
struct Revenue : korveld::testing::AdsFixture {
    static AdSdkSettings Networks() {
        AdSdkSettings s = korveld::testing::QuickNetworks();
        s.admob.revenueMicros = 4'000;       // a third of a cent more than a cent takes three adverts
        s.levelplay.revenueMicros = 12'345;  // reported by LevelPlay as 0.012345
        return s;
    }
    // The settings go to AdsFixture before anything else is built. The analytics managers are then
    // created and given a frame, Firebase is marked ready by hand, and only after that does the
    // fixture wait for the adverts.
    Revenue() : AdsFixture(Networks()) {
        FirebaseSettings firebase;
        // An hour on the world's clock is far longer than these tests step, so the check's own
        // answer does not decide when Firebase is ready; the assignment to app below does.
        firebase.dependencyCheckSeconds = 3600;
        FirebaseApp::Configure(firebase);
        crashlytics = GameObject::Create("CrashlyticsInit")->AddComponent<CrashlyticsInit>();
        reporter = GameObject::Create("AdsAnalyticsController")->AddComponent<AdsAnalyticsController>();
        ShowAdsController::isFirstAppOpenAdShown() = true;  // no app-open advert in the way
        GameObject::Create("ByteBrewManager")->AddComponent<ByteBrewManager>();
        GameObject::Create("GameAnalyticsController")->AddComponent<GameAnalyticsController>();
        world.StepFrames(1);
        crashlytics->app = FirebaseApp::DefaultInstance();
        StepUntilReady();
    }
    // One plain interstitial from the network asked for, watched to its end.
    void WatchInterstitial(bool admobFirst) {
        // Both stamps go back to the start value before each request, so the time of an earlier
        // advert does not carry over when a test watches several in a row.
        policy->lastTimeInterstitialAdCalled = ShowAdsController::kStartStamp;
        policy->lastTimeAppOpenAdCalled = ShowAdsController::kStartStamp;
        policy->ShowInterstitialAd(admobFirst, false);
        WatchToTheEnd();
        StepUntilReady();
    }
    CrashlyticsInit* crashlytics = nullptr;
    AdsAnalyticsController* reporter = nullptr;
};

}  // namespace

// The two networks fill the same keys differently. AdMob's value goes out in micros and its unit
// under "ad_format"; LevelPlay's goes out in dollars and its unit under "ad_unit_name". The AdMob
// payment of 4,000 micros is 0.004 dollars and stays below Firebase's limit, while LevelPlay's
// 0.012345 is sent at once.
TEST_F(Revenue, AnInterstitialOnEachNetworkReachesTheThreeServicesWithTheNetworksValues) {
    WatchInterstitial(true);  // AdMob: 4,000 micros, below a cent
    EXPECT_EQ(Firebase("admob_interstitial").size(), 1u);
    EXPECT_EQ(ByteBrew("admob_interstitial").size(), 1u);
    EXPECT_EQ(GameAnalytics("admob_interstitial").size(), 1u);
    EXPECT_TRUE(Firebase("ad_impression").empty()) << "AdMob totals reach Firebase only from one cent";
    // The ASSERT has to come before back(), which is undefined on an empty vector.
    ASSERT_EQ(ByteBrewPaid("ad_format", "test/interstitial").size(), 1u);
    const ByteBrewEvent admobPaid = ByteBrewPaid("ad_format", "test/interstitial").back();
    EXPECT_EQ(admobPaid.parameters.at("ad_platform"), "admob");
    EXPECT_EQ(admobPaid.parameters.at("ad_format"), "test/interstitial");
    EXPECT_EQ(admobPaid.parameters.at("ad_unit_name"), "AdMob Network");
    // ByteBrew takes the amount as text and GameAnalytics as a number, hence "4000" here and 4000
    // below.
    EXPECT_EQ(admobPaid.parameters.at("value"), "4000");
    ASSERT_EQ(GameAnalyticsPaid("ad_format", "test/interstitial").size(), 1u);
    EXPECT_EQ(GameAnalyticsPaid("ad_format", "test/interstitial").back().fields.at("value"), 4000);

    WatchInterstitial(false);  // LevelPlay: its impression record, reported whole
    EXPECT_EQ(Firebase("mediated_interstitial").size(), 1u);
    EXPECT_EQ(ByteBrew("mediated_interstitial").size(), 1u);
    EXPECT_EQ(GameAnalytics("mediated_interstitial").size(), 1u);
    const std::vector<FirebaseEvent> impressions = Firebase("ad_impression");
    // The AdMob advert above sent no impression to Firebase, so the single event here has to be
    // LevelPlay's.
    ASSERT_EQ(impressions.size(), 1u);
    const FirebaseEvent& lp = impressions.back();
    EXPECT_EQ(ParamText(lp, "ad_platform"), "ironSource");
    EXPECT_EQ(ParamText(lp, "ad_source"), "levelplay_standin");
    EXPECT_EQ(ParamText(lp, "ad_unit_name"), "interstitial");
    EXPECT_EQ(ParamText(lp, "ad_format"), "Default");
    EXPECT_EQ(ParamText(lp, "currency"), "USD");
    EXPECT_EQ(Number(lp, "value"), 0.012345);  // the network's double, not rounded through micros
    ASSERT_EQ(ByteBrewPaid("ad_unit_name", "interstitial").size(), 1u);
    const ByteBrewEvent levelPlayPaid = ByteBrewPaid("ad_unit_name", "interstitial").back();
    EXPECT_EQ(levelPlayPaid.parameters.at("value"), "0.012345");
    EXPECT_EQ(levelPlayPaid.parameters.at("ad_source"), "levelplay_standin");
    ASSERT_EQ(GameAnalyticsPaid("ad_unit_name", "interstitial").size(), 1u);
    EXPECT_EQ(GameAnalyticsPaid("ad_unit_name", "interstitial").back().fields.at("value"), 0.012345);
}

TEST_F(Revenue, AnAdUnitsTotalReachesFirebaseFromOneCentAndKeepsWhatIsBelow) {
    struct Step {
        const char* stored;   // the interstitial unit's total afterwards
        size_t firebaseSent;  // Firebase "ad_impression" events so far
    };
    // Each round adds 0.004 dollars: 0.004, 0.008, then 0.012, which passes one cent, is sent and
    // sets the total back to 0. The fourth round starts again at 0.004 and sends nothing new.
    for (Step s : {Step{"0.004", 0}, Step{"0.008", 0}, Step{"0", 1}, Step{"0.004", 1}}) {
        WatchInterstitial(true);
        EXPECT_EQ(reporter->getAdValue("test/interstitial"), s.stored);
        EXPECT_EQ(Firebase("ad_impression").size(), s.firebaseSent);
    }
    const FirebaseEvent sent = Firebase("ad_impression").back();
    // The total is a sum of doubles that has been stored as text between adverts, so it is
    // compared with a tolerance.
    EXPECT_NEAR(Number(sent, "value"), 0.012, 1e-9);
    EXPECT_EQ(ParamText(sent, "currency"), "USD");
    EXPECT_EQ(ParamText(sent, "precision"), "Estimated");
    EXPECT_EQ(ParamText(sent, "network"), "AdMobAdapter");
    EXPECT_EQ(ByteBrewPaid("ad_format", "test/interstitial").size(), 4u) << "ByteBrew hears every payment";
    // No rewarded interstitial is watched here, so its total has to read "0" whatever the
    // interstitial unit has gathered.
    EXPECT_EQ(reporter->getAdValue("test/rewarded-interstitial"), "0") << "units never mix";
}

TEST_F(Revenue, BannerEventsAreNamedAfterThePolicyInForce) {
    struct Case {
        BannerCountType count;
        std::vector<std::string> sent;
    };
    for (const Case& c :
         {Case{BannerCountType::DualBanner, {"ad_banner_admob_double_first", "ad_banner_admob_double_second"}},
          Case{BannerCountType::SingleBanner, {"ad_banner_admob_single_first"}}}) {
        policy->bannerCountType = c.count;
        // The counter is read before the request so that the loop below looks only at events this
        // request caused, not at those of the fixture or the previous case.
        const uint64_t before = FirebaseAnalytics::SentEventCount();
        admob->RequestBannerAd();
        world.Step(1);
        std::vector<std::string> banners;
        const std::vector<FirebaseEvent> all = FirebaseAnalytics::SentEvents();
        // Starts as many places from the end as events were added: with 7 events before and 9
        // after, it starts at index 7 of 9. The list must still hold all the new events, or the
        // unsigned subtraction would wrap round.
        for (size_t i = all.size() - (FirebaseAnalytics::SentEventCount() - before); i < all.size(); ++i)
            if (all[i].name.starts_with("ad_banner_")) banners.push_back(all[i].name);
        EXPECT_EQ(banners, c.sent);
    }
    // The count is still SingleBanner from the last case, yet the name expected is the mediated
    // one: this switch takes precedence over the count.
    policy->doShowMediatedBanner = true;
    levelPlay->RequestBannerAd();
    world.Step(1);
    EXPECT_EQ(Firebase("ad_banner_mediated_first").size(), 1u);
    EXPECT_EQ(ByteBrew("ad_banner_mediated_first").size(), 1u);
}

TEST_F(Revenue, TheNetworksReturnAsksThePolicyForAnAdMobInterstitial) {
    GameObject* screen = GameObject::Create("NoConnectionScreen");
    // The screen starts hidden, so finding it active after the network has gone shows that the
    // controller raised it.
    screen->SetActive(false);
    auto* watch = GameObject::Create("Watch")->AddComponent<ContinuesInternetConnectivityController>();
    watch->internetConnectivityCanvas = screen;
    SetOnline(false);
    world.Step(5.1);
    // An ASSERT, because the return of the network tells nothing if its loss was not noticed.
    ASSERT_TRUE(screen->activeSelf());
    SetOnline(true);
    world.Step(5.1);
    EXPECT_FALSE(screen->activeSelf());
    std::vector<AdDecisionLogEntry> requests;
    // The log also holds other entries, so only requests for an interstitial are kept. Exactly one
    // is expected over the loss and the return together.
    for (const AdDecisionLogEntry& e : AdDecisionLog::Of().entries())
        if (e.request && e.what.starts_with("ShowInterstitialAd")) requests.push_back(e);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].what, "ShowInterstitialAd(AdMob first)");
    EXPECT_EQ(requests[0].decision, "shown by AdMob");
    WatchToTheEnd();
    EXPECT_EQ(Firebase("admob_interstitial").size(), 1u) << "a plain interstitial, not one shown as a reward";
}

TEST(QuarnAnalysis, PauseAndResumeReachTheLevelPlaySdk) {
    korveld::testing::TestWorld world;
    GameObject::Create("QuarnAnalysisManager")->AddComponent<QuarnAnalysisManager>();
    world.StepFrames(1);
    // Pausing comes first so that the later false is a real change and not merely the state the
    // SDK began with.
    world.SetApplicationPaused(true);
    EXPECT_TRUE(WorldService<LevelPlaySdk>().paused());
    world.SetApplicationPaused(false);
    EXPECT_FALSE(WorldService<LevelPlaySdk>().paused());
}
