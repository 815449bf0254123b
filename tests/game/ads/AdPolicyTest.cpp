// The ad policy and both adapters over the stand-in networks: spacing,
// network order, the notice, the start-up loads, banner retries, one load
// in flight, expiry, back-off, and the reward paid once per shown advert.
#include "tests/game/ads/AdsFixture.h"

#include "engine/core/Time.h"
#include "game/ads/RewardedAds.h"
#include "game/menus/Store.h"

#include <thread>

using namespace korveld;
using korveld::testing::AdsFixture;
using korveld::testing::QuickNetworks;
using korveld::testing::TestWorld;

namespace {

// Searches from the newest entry back and passes over those not marked as requests, so a load
// logged after a request cannot hide the policy's answer. Gives an empty string when no request
// was logged.
std::string LastDecisionOf(const AdDecisionLog& inspector) {
    const std::vector<AdDecisionLogEntry> entries = inspector.entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->request) return it->decision;
    return {};
}

// Starts each test with adverts loaded, the run's first app-open advert already out of the way and
// no spacing in force. Payments are observed through the wallet's update signal, which gives both
// their number and the thread they arrive on.
struct Policy : AdsFixture {
    // The coin store: its 1000-coin pack is registered with the wallet under its own id.
    Store* store = GameObject::Create("CoinStore")->AddComponent<Store>();
    std::thread::id rewardThread;
    // Counts wallet updates, not coins, so a reward paid twice shows up as 2 whatever its size.
    int rewardsGranted = 0;
    ScopedConnection counting;
    void SetUp() override {
        counting = wallet->onCoinsUpdate.Connect([this] {
            rewardThread = std::this_thread::get_id();
            ++rewardsGranted;
        });
        StepUntilReady();
        world.Step(1);  // the run's first app-open advert shows as soon as it has loaded, behind its cover
        WatchToTheEnd();
        StepUntilReady();
        // The app-open advert just watched would otherwise hold back a test's first request. The
        // start stamp is -30, so at any clock reading above zero it lies more than 30 s back,
        // beyond the longest spacing tested here.
        policy->lastTimeAppOpenAdCalled = policy->lastTimeInterstitialAdCalled =
            policy->lastTimeRewardedInterstitialAdCalled = ShowAdsController::kStartStamp;
    }
    // What the coin store's button does, without asking yet.
    void AskForTheCoinPack() {
        // ShowRewardedAd takes only the network order, so what is to be paid has to be set in the
        // store and the wallet before the request.
        store->currentReward = 1;
        wallet->currentRewardedAdId = Store::kCoinPackRewardId;
    }
    std::string LastDecision() const { return LastDecisionOf(AdDecisionLog::Of()); }
};

}  // namespace

TEST_F(Policy, EveryKindIsAllowedAtStartAndARewardedAdvertPaysOnce) {
    // The −30 start stamps allow every kind at once; a rewarded advert at the
    // very start too (no rewarded advert of this run to space from).
    EXPECT_EQ(policy->lastTimeRewardedInterstitialAdCalled, -30);
    store->RewardCoinPack1();
    // The decision is logged as soon as the request is made, while the advert is still on screen;
    // the coins come only after it has been watched.
    EXPECT_EQ(LastDecision(), "shown by AdMob");
    EXPECT_TRUE(TimeFreeze::Current().frozen()) << "the advert holds the game";
    WatchToTheEnd();
    EXPECT_FALSE(TimeFreeze::Current().frozen());
    EXPECT_EQ(wallet->Coins(), 1000);
    EXPECT_EQ(rewardsGranted, 1);
    EXPECT_EQ(rewardThread, std::this_thread::get_id()) << "the reward reaches the wallet on the main thread";
}

TEST_F(Policy, RewardedAtGameClockZeroIsAllowed) {
    // The fixture's world has already run for more than a second, so a clock reading of exactly
    // zero needs a new world.
    TestWorld fresh{std::string(KORVELD_SOURCE_DIR) + "/assets"};
    ShowAdsController* p = GameObject::Create("P")->AddComponent<ShowAdsController>();
    EXPECT_EQ(Time::time(), 0.0);
    p->ShowRewardedAd(true);  // no networks in this world: refused for want of an advert, not for spacing
    EXPECT_EQ(AdDecisionLog::Of().entries().back().decision, "not initialised; notice shown");
}

TEST_F(Policy, SpacingRulesAreStrictAndTheAppOpenGapIsFiveSeconds) {
    constexpr float kNever = -1;  // the start stamp: no advert of that kind yet
    struct Case {
        const char* name;
        float interstitialAgo, appOpenAgo, rewardedAgo;  // seconds before the request
        const char* request;                             // "interstitial", "rewarded", "appopen"
        bool shown;
    };
    // The refused cases at 9.95 s and 29.95 s sit just under the 10 s and 30 s limits, so a rule
    // that rounded to whole seconds would let them through and fail here. The 8 s case shows that
    // an interstitial is also spaced from an app-open advert.
    const Case cases[] = {
        {"interstitial 5 s after one", 5, kNever, kNever, "interstitial", false},
        {"interstitial 9.95 s after one", 9.95f, kNever, kNever, "interstitial", false},
        {"interstitial 10.5 s after one", 10.5f, kNever, kNever, "interstitial", true},
        {"interstitial 8 s after an app-open advert", kNever, 8, kNever, "interstitial", false},
        {"rewarded 20 s after a rewarded one", kNever, kNever, 20, "rewarded", false},
        {"rewarded 29.95 s after one", kNever, kNever, 29.95f, "rewarded", false},
        {"rewarded 31 s after one", kNever, kNever, 31, "rewarded", true},
        {"app-open 4 s after an interstitial", 4, kNever, kNever, "appopen", false},
        {"app-open 5.05 s after a rewarded one", kNever, kNever, 5.05f, "appopen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wait comes before the clock is read, because frames stepped after that would add to
        // the ages in the table.
        if (std::string(c.request) == "appopen")
            while (!admob->IsAppOpenReadyToShow()) world.StepFrames(1);
        const float now = static_cast<float>(Time::time());
        // Turns an age into a stamp: with the clock at 60, an age of 9.95 becomes 50.05, while
        // kNever becomes the start stamp instead of 61.
        auto stamp = [now](float ago) { return ago == kNever ? ShowAdsController::kStartStamp : now - ago; };
        policy->lastTimeInterstitialAdCalled = stamp(c.interstitialAgo);
        policy->lastTimeAppOpenAdCalled = stamp(c.appOpenAgo);
        policy->lastTimeRewardedInterstitialAdCalled = stamp(c.rewardedAgo);
        // The total keeps growing from case to case, so only the difference across this request
        // tells whether it was shown.
        const uint64_t shownBefore = runtime.adsShown;
        if (std::string(c.request) == "interstitial") policy->ShowInterstitialAd(true, false);
        if (std::string(c.request) == "rewarded") policy->ShowRewardedAd(true);
        if (std::string(c.request) == "appopen") {
            policy->ShowAppOpenAd();
            world.Step(0.6);  // the black cover comes first
        }
        EXPECT_EQ(runtime.adsShown > shownBefore, c.shown) << LastDecision();
        if (!c.shown) {
            // rfind with position 0 can match only at the start, so this is a prefix test. It
            // makes sure that spacing stopped the advert and not a missing fill, which is worded
            // differently.
            EXPECT_EQ(LastDecision().rfind("refused: ", 0), 0u) << LastDecision();
        }
        // Clears the screen and refills the networks, so that the next case is decided by its
        // stamps alone.
        WatchToTheEnd();
        StepUntilReady();
    }
}

TEST_F(Policy, ARefusalNamesTheRuleAndARewardedRefusalShowsTheNotice) {
    policy->lastTimeInterstitialAdCalled = static_cast<float>(Time::time() - 4.2);
    policy->ShowInterstitialAd(true, false);
    EXPECT_EQ(LastDecision(), "refused: 4.2 s since the last interstitial, spacing 10 s");
    EXPECT_FALSE(NoticeShown()) << "a plain interstitial refused shows nothing";

    policy->lastTimeRewardedInterstitialAdCalled = static_cast<float>(Time::time() - 3);
    policy->ShowInterstitialAd(true, true);
    EXPECT_FALSE(NoticeShown()) << "an interstitial as reward within the spacing does nothing at all";
    EXPECT_FALSE(policy->ShowRewardedAd(true));
    EXPECT_TRUE(NoticeShown()) << "a rewarded request within the spacing shows the notice";
    // Steps of 1.9 s and then 0.2 s put the two checks on either side of the 2 s limit.
    world.Step(1.9);
    EXPECT_TRUE(NoticeShown());
    world.Step(0.2);
    EXPECT_FALSE(NoticeShown()) << "the notice hides itself 2 s after it was shown";
    // The rewarded stamp is now about 3 + 1.9 + 0.2 = 5.1 s old, still well under 30 s, so this
    // request is refused too.
    policy->ShowRewardedAd(true);
    EXPECT_TRUE(NoticeShown()) << "and shows again on the next refusal";
}

TEST_F(Policy, ForcingAdMobPicksTheNetworkOrder) {
    policy->ShowInterstitialAd(true, false);
    EXPECT_EQ(LastDecision(), "shown by AdMob");
    WatchToTheEnd();
    StepUntilReady();
    // The advert just shown has stamped the clock. With the stamp put back, spacing cannot refuse
    // this request and only the network order decides.
    policy->lastTimeInterstitialAdCalled = -30;
    policy->ShowInterstitialAd(false, false);
    EXPECT_EQ(LastDecision(), "shown by LevelPlay");
    WatchToTheEnd();
    EXPECT_EQ(wallet->Coins(), 0) << "plain interstitials pay nothing";
}

// An AdMob interstitial that failed to show is dropped: the next request is
// served by LevelPlay, and AdMob loads a fresh one instead of offering the
// failed one as ready again and again.
TEST_F(Policy, AFailedAdMobInterstitialIsNotOfferedAgain) {
    // Loading still works and only showing fails, so the advert is ready, gets chosen and then
    // fails.
    runtime.settings().admob.showFailureRate = 1;
    policy->ShowInterstitialAd(true, false);
    world.Step(0.3);
    EXPECT_FALSE(admob->interstitialAd) << "the failed advert is still held as ready";
    EXPECT_FALSE(runtime.screen().fullScreen);
    EXPECT_FALSE(TimeFreeze::Current().frozen());
    // Showing works again from here, so an AdMob advert still held would now be shown. The answer
    // "shown by LevelPlay" therefore proves that the failed one was dropped.
    runtime.settings().admob.showFailureRate = 0;
    policy->lastTimeInterstitialAdCalled = -30;
    policy->ShowInterstitialAd(true, false);
    EXPECT_EQ(LastDecision(), "shown by LevelPlay");
    WatchToTheEnd();
    StepUntilReady();
    EXPECT_TRUE(admob->interstitialAd && admob->interstitialAd->CanShowAd()) << "no fresh AdMob advert was loaded";
}

TEST_F(Policy, NoFillOnEitherNetworkIsSaidSoAndPaysNothing) {
    admob->DestroyInterstitialAd();
    admob->DestroyRewardedInterstitialAd();
    // A fill rate of 0 affects loads still to come, not adverts already in hand, which is why the
    // ready ones are destroyed or used up as well.
    runtime.settings().admob.fillRate = 0;
    runtime.settings().levelplay.fillRate = 0;
    levelPlay->ShowRewardedAd();  // uses the ready LevelPlay advert so that none is left
    WatchToTheEnd();
    // Read after the LevelPlay advert, so that anything it paid stays out of the comparison.
    const int before = wallet->Coins();
    policy->lastTimeRewardedInterstitialAdCalled = -30;
    AskForTheCoinPack();
    EXPECT_FALSE(policy->ShowRewardedAd(true));
    EXPECT_EQ(LastDecision(), "no fill on either network; notice shown");
    EXPECT_TRUE(NoticeShown());
    world.Step(1);
    EXPECT_EQ(wallet->Coins(), before);
}

TEST_F(Policy, DuplicateAndLateRewardCallbacksPayOnceAndAFailedShowPaysNothing) {
    // These are extra callbacks on top of the regular one: 3 + 1 = 4 for AdMob, with a late one 2
    // s afterwards, and 2 + 1 = 3 for LevelPlay.
    runtime.settings().admob.duplicateRewardCallbacks = 3;
    runtime.settings().admob.lateRewardDelay = 2;
    runtime.settings().levelplay.duplicateRewardCallbacks = 2;
    AskForTheCoinPack();
    ASSERT_TRUE(policy->ShowRewardedAd(true));
    WatchToTheEnd();
    world.Step(3);  // the late callback arrives
    EXPECT_EQ(rewardsGranted, 1) << "AdMob: four earned-reward callbacks and a late one";

    policy->lastTimeRewardedInterstitialAdCalled = -30;
    std::thread::id networkThread;
    WorldService<LevelPlaySdk>().OnRewarded +=
        [&networkThread](std::string, LevelPlayAdInfo) { networkThread = std::this_thread::get_id(); };
    // rewardsGranted runs on through the test, so one more payment here brings it to 2.
    ASSERT_TRUE(policy->ShowRewardedAd(false));
    EXPECT_EQ(LastDecision(), "shown by LevelPlay");
    WatchToTheEnd();
    EXPECT_EQ(rewardsGranted, 2) << "LevelPlay: three reward callbacks";
    EXPECT_NE(networkThread, std::this_thread::get_id()) << "LevelPlay's callbacks come from its worker thread";
    EXPECT_EQ(rewardThread, std::this_thread::get_id()) << "and the wallet is paid on the main thread";

    // A show that fails: nothing paid, and the spacing stamp goes back.
    StepUntilReady();
    runtime.settings().admob.showFailureRate = 1;
    policy->lastTimeRewardedInterstitialAdCalled = -30;
    // True means only that a show was started. The failure is reported later, so the result must
    // not be taken as a reward earned.
    ASSERT_TRUE(policy->ShowRewardedAd(true));
    world.Step(0.5);
    EXPECT_EQ(rewardsGranted, 2);
    // Were the stamp left at the time of the request, the player would wait out the spacing for an
    // advert that never appeared.
    EXPECT_EQ(policy->lastTimeRewardedInterstitialAdCalled, -30) << "nothing was shown, so nothing is stamped";
    EXPECT_FALSE(TimeFreeze::Current().frozen());
}

TEST_F(Policy, AnInterstitialAsRewardPaysOnCloseOnAdMobAndOnOpenOnLevelPlay) {
    AskForTheCoinPack();
    policy->ShowInterstitialAd(true, true);
    // Long enough for the advert to open but not to close, which separates the two moments of
    // payment.
    world.Step(0.2);
    EXPECT_EQ(rewardsGranted, 0) << "AdMob pays when it closes";
    WatchToTheEnd();
    EXPECT_EQ(rewardsGranted, 1);
    StepUntilReady();
    policy->lastTimeRewardedInterstitialAdCalled = -30;
    policy->ShowInterstitialAd(false, true);
    world.Step(0.2);
    EXPECT_EQ(rewardsGranted, 2) << "LevelPlay pays when it opens";
    WatchToTheEnd();
    // Closing must not pay again for what was paid on opening.
    EXPECT_EQ(rewardsGranted, 2);
}

TEST_F(Policy, AskingEveryFrameKeepsOneLoadInFlight) {
    admob->DestroyInterstitialAd();
    // Thirty frames of 1/60 s take 0.5 s, so with a latency of 1 s every request in the loop falls
    // within the same load.
    runtime.settings().admob.loadLatency = 1;
    const uint64_t before = runtime.loadsStarted;
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_FALSE(admob->IsInterstitialAdAvailable());
        world.StepFrames(1);
    }
    EXPECT_EQ(runtime.loadsStarted - before, 1u);
    // Had each request restarted the load, it would have been pushed back every frame; kept from
    // the first frame, it is due well within this step.
    world.Step(1.1);
    EXPECT_TRUE(admob->IsInterstitialAdAvailable()) << "the load in flight was kept and arrived";
}

TEST_F(Policy, AnAppOpenAdvertExpiresAfterFourHours) {
    while (!admob->_appOpenAd) world.StepFrames(1);
    world.StepFrames(2);
    EXPECT_TRUE(admob->IsAppOpenReadyToShow());
    // The readiness check is also what starts a new load once the advert has expired, so the count
    // is taken after the check that still passes and before the one that fails.
    const uint64_t before = runtime.loadsStarted;
    world.Frame(4 * 3600 + 1);  // one long frame of real time: the device slept
    EXPECT_FALSE(admob->IsAppOpenReadyToShow());
    EXPECT_EQ(runtime.loadsStarted, before + 1) << "asking for an expired one starts a new load";
}

TEST_F(Policy, AdvertsInTheWindowCloseWithTheButtonAndAnEarlyCloseEarnsNothing) {
    // The advert now stays up until CloseFullScreen is called, so the test decides how much of it
    // is watched.
    runtime.settings().admob.closeByItself = false;
    runtime.settings().admob.watchSeconds = 5;
    AskForTheCoinPack();
    ASSERT_TRUE(policy->ShowRewardedAd(true));
    world.Step(2);
    // Must be an ASSERT, since the next line reads through fullScreen.
    ASSERT_TRUE(runtime.screen().fullScreen);
    EXPECT_EQ(runtime.screen().fullScreen->network, AdNetwork::AdMob);
    runtime.CloseFullScreen();  // the player's close button, 2 s into a 5 s video
    world.Step(0.2);
    EXPECT_EQ(rewardsGranted, 0);
    EXPECT_FALSE(TimeFreeze::Current().frozen());
}

namespace {
// Built on AdsFixture directly, without the stepping and watching that Policy does first. With
// false as the second argument the remote settings stay unapplied, so both networks can initialise
// while no load starts.
struct StartUp : AdsFixture {
    StartUp() : AdsFixture(QuickNetworks(), false) {}
};
}  // namespace

TEST_F(StartUp, TheStartUpLoadsRunOnceAtTheLastOfTheThreeReadinessEvents) {
    world.Step(1);
    // The state is an optional: empty until there is a result. Comparing with true demands both a
    // result and a good one.
    ASSERT_TRUE(AdmobAdsController::isAdmobInitialized() == true);
    ASSERT_TRUE(levelPlay->isLevelPlayInitialized);
    EXPECT_FALSE(policy->isInitialAdsCallForAllNetworksAlreadyCalled) << "the remote settings are not applied";
    EXPECT_EQ(runtime.loadsStarted, 0u);
    // The other two events came by themselves in the first second. The last is supplied by hand:
    // first the flag, then the call that acts on it.
    remote->dataDownloadedFromServerFlag = true;
    policy->InitialAdsCallForAllNetworks();
    // One call may start several loads, so the repeats are measured against this count and not
    // against a fixed number.
    const uint64_t loads = runtime.loadsStarted;
    EXPECT_GT(loads, 0u);
    policy->InitialAdsCallForAllNetworks();
    policy->InitialAdsCallForAllNetworks();
    EXPECT_EQ(runtime.loadsStarted, loads) << "the body ran once";
}

TEST_F(StartUp, BannersWaitForTheNetworksWithRetriesAt5_10And15Seconds) {
    AdSdkSettings slow = QuickNetworks();
    // Far longer than the 31.1 s the test runs, so AdMob is still not initialised at the last
    // retry.
    slow.admob.initLatency = 1000;
    runtime.settings() = slow;
    TestWorld& w = world;
    policy->LoadBannerAd();  // AdMob not initialised yet
    // The retries fall at about 5, 15 and 30 s, so 31.1 s takes in the last one with a second to
    // spare.
    w.Step(5.1 + 10 + 15 + 1);
    std::vector<double> when;
    for (auto& e : AdDecisionLog::Of().entries())
        if (e.request && e.what == "LoadBannerAd") when.push_back(e.gameClock);
    ASSERT_EQ(when.size(), 4u);
    EXPECT_NEAR(when[1] - when[0], 5, 0.05);
    EXPECT_NEAR(when[2] - when[1], 10, 0.05);
    EXPECT_NEAR(when[3] - when[2], 15, 0.05);
    EXPECT_EQ(AdDecisionLog::Of().entries().back().decision.find("not initialised"), 0u);
    // Counts the retries only: four requests were logged, the first of them the caller's own.
    EXPECT_EQ(policy->bannerLoadCount, 3);
}

namespace {
struct Consent : AdsFixture {
    // Static because it is called to build the base class argument, before there is a Consent
    // object to call it on.
    static AdSdkSettings Required(const char* answer) {
        AdSdkSettings s = QuickNetworks();
        s.consent.status = "Required";
        s.consent.formAnswer = answer;
        return s;
    }
    // The form is needed and its answer leaves the status at Required, which stands for a player
    // who refuses.
    Consent() : AdsFixture(Required("Required")) {}
};
}  // namespace

TEST_F(Consent, RefusedConsentKeepsBothNetworksStoppedAndTheGameRunning) {
    world.StepFrames(1);
    EXPECT_TRUE(TimeFreeze::Current().frozen()) << "the consent form holds the game";
    world.Step(2);
    EXPECT_FALSE(TimeFreeze::Current().frozen());
    // Empty, not false: AdMob never got as far as a result for its initialisation.
    EXPECT_FALSE(AdmobAdsController::isAdmobInitialized().has_value());
    EXPECT_FALSE(levelPlay->isLevelPlayInitialized);
    EXPECT_FALSE(admob->IsInterstitialAdAvailable());
    EXPECT_FALSE(policy->ShowRewardedAd(true));
    EXPECT_EQ(LastDecisionOf(AdDecisionLog::Of()), "not initialised; notice shown");
}

namespace {
struct LevelPlayNoFill : AdsFixture {
    static AdSdkSettings NoFill() {
        AdSdkSettings s = QuickNetworks();
        s.levelplay.fillRate = 0;
        // With failures coming back at once, the gaps between load starts are the back-off waits
        // alone.
        s.levelplay.loadLatency = 0;
        return s;
    }
    LevelPlayNoFill() : AdsFixture(NoFill()) {}
    std::vector<double> LoadsOf(const std::string& what) const {
        std::vector<double> at;
        for (auto& e : AdDecisionLog::Of().entries())
            if (e.what == what) at.push_back(e.gameClock);
        return at;
    }
};
}  // namespace

TEST_F(LevelPlayNoFill, LoadsBackOffAndTheInterstitialGivesUpAfterFourRetries) {
    // An app-open advert holds the game while it is up, which would disturb the timing measured
    // below.
    policy->showAppOpenAdsFlag = false;
    // The interstitial's retries are over after 2 + 4 + 8 + 16 = 30 s, leaving about 170 s to show
    // that no more follow. The rewarded video's eighth load comes at about 190 s, just inside the
    // run.
    world.Step(200);
    const std::vector<double> interstitial = LoadsOf("LevelPlay interstitial: load started");
    ASSERT_EQ(interstitial.size(), 5u) << "the first load and four retries, then none";
    const double interstitialWaits[] = {2, 4, 8, 16};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(interstitial[i + 1] - interstitial[i], interstitialWaits[i], 0.1) << i;
    const std::vector<double> rewarded = LoadsOf("LevelPlay rewarded video: load started");
    // The wait doubles up to 64 s and then stays there. Unlike the interstitial, the rewarded
    // video does not give up, hence a lower bound on the count and not an exact one.
    const double rewardedWaits[] = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_GE(rewarded.size(), 8u);
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(rewarded[i + 1] - rewarded[i], rewardedWaits[i], 0.1) << i;
    // The argument is an order of preference, not a restriction: false tries LevelPlay first and
    // still falls back to AdMob.
    EXPECT_TRUE(policy->ShowRewardedAd(false)) << "LevelPlay has none: AdMob serves";
    EXPECT_EQ(LastDecisionOf(AdDecisionLog::Of()), "shown by AdMob");
}
