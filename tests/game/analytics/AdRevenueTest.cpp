// Ad revenue and shown-ad reports: AdMob totals per ad unit reach Firebase from
// one cent and are kept until a report has gone out; ByteBrew and GameAnalytics
// get every paid event; no network means nothing at all.
#include "tests/game/analytics/AnalyticsFixture.h"

#include "game/analytics/QuarnAnalysisManager.h"
#include "game/analytics/RevenueAccumulator.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::AnalyticsWorld;

namespace {

// Calls the revenue reporter directly with made-up payments and checks both the stored totals and
// what each service received. An AdMob payment is added to its ad unit's total, which goes to
// Firebase and returns to 0 once it reaches one cent; ByteBrew and GameAnalytics are told of the
// single payment afterwards. LevelPlay impressions pass through without a total. The totals live
// in the world's store, where the second reporter finds them too, and the tests switch Firebase,
// ByteBrew and the network off and on to see what is kept, logged or skipped.
const AdMobResponseInfo kResponse{"GoogleMobileAdsMediationAdapter", "AdMob Network"};

// Currency and precision are fixed, so the checks on "USD" and "Precise" follow from here. The
// amount is in millionths of a dollar: 12000 is 0.012.
AdMobPaidValue Micros(int64_t micros) { return AdMobPaidValue{micros, "USD", AdValuePrecision::Precise}; }

// Keeps the order of sending, so back() is the latest event of that name; callers must know there
// is one.
std::vector<GAEvent> GameAnalyticsNamed(const std::string& name) {
    std::vector<GAEvent> out;
    for (GAEvent& e : GameAnalyticsService::SentEvents())
        if (e.name == name) out.push_back(std::move(e));
    return out;
}

}  // namespace

TEST(AdRevenue, AdMobTotalsReachFirebaseFromOneCentPerAdUnitAndEveryEventReachesTheOthers) {
    AnalyticsWorld world;
    struct Step {
        const char* unit;
        int64_t micros;
        const char* stored;    // the unit's accumulator afterwards
        double firebaseValue;  // the total sent to Firebase, or 0 for none
    };
    // The units are interleaved on purpose. With one shared total, the third payment would already
    // make 0.017 and be reported; kept apart, A stands at 0.008 and B at 0.009, and neither is
    // due.
    const Step steps[] = {
        {"unit-A", 4000, "0.004", 0}, {"unit-A", 4000, "0.008", 0},
        {"unit-B", 9000, "0.009", 0}, {"unit-A", 4000, "0", 0.012},  // the third lifts A to 0.012
        {"unit-B", 1000, "0", 0.01},                                 // exactly one cent is reported
        {"unit-A", 1, "1e-06", 0},
    };
    size_t firebaseSent = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(std::to_string(i) + ": " + s.unit);
        const AdMobPaidValue value = Micros(s.micros);
        // The response's first name comes out as Firebase's "network", its second as ByteBrew's
        // "ad_unit_name".
        world.ads->PaidAdAnalytics(s.unit, &kResponse, &value);
        // The comparison is on the stored text itself. One micro is stored as "1e-06", with a
        // small e, unlike the "5E-05" form in which ByteBrew gets its numbers.
        EXPECT_EQ(world.ads->getAdValue(s.unit), s.stored);
        const std::vector<FirebaseEvent> firebase = AnalyticsWorld::Firebase("ad_impression");
        // Zero can stand for "nothing sent" because a total that is sent is at least 0.01.
        if (s.firebaseValue > 0) {
            // The expected count goes up inside the ASSERT, and later steps compare with it.
            // Stopping here on a mismatch keeps back() off an empty vector.
            ASSERT_EQ(firebase.size(), ++firebaseSent);
            EXPECT_NEAR(AnalyticsWorld::Number(firebase.back(), "value"), s.firebaseValue, 1e-12);
            EXPECT_EQ(AnalyticsWorld::Text(firebase.back(), "precision"), "Precise");
            EXPECT_EQ(AnalyticsWorld::Text(firebase.back(), "network"), "GoogleMobileAdsMediationAdapter");
        } else {
            EXPECT_EQ(firebase.size(), firebaseSent);
        }
        // ByteBrew and GameAnalytics: every paid event, in micros, in US dollars.
        const ByteBrewEvent bb = ByteBrewService::SentEvents().back();
        EXPECT_EQ(bb.name, "ad_impression");
        EXPECT_EQ(bb.parameters.at("value"), std::to_string(s.micros));
        EXPECT_EQ(bb.parameters.at("currency"), "USD");
        EXPECT_EQ(bb.parameters.at("ad_format"), s.unit);
        EXPECT_EQ(bb.parameters.at("ad_unit_name"), "AdMob Network");
        const GAEvent ga = GameAnalyticsNamed("ad_impression").back();
        EXPECT_EQ(ga.fields.at("value"), s.micros);
        EXPECT_EQ(ga.fields.at("ad_platform"), "admob");
    }
    // Six payments give six events, though only two totals went to Firebase. The count covers the
    // whole test, so it also shows that start-up sent ByteBrew nothing.
    EXPECT_EQ(ByteBrewService::SentEventCount(), std::size(steps));
}

// Follows one unit through three states of Firebase: not ready (0.012 is kept), refusing (0.015 is
// kept and an error logged) and accepting (0.018 is sent once). The total may be cleared only
// after the event has been taken; clearing it earlier would lose the money in the first two
// states.
TEST(AdRevenue, ATotalIsKeptUntilFirebaseHasTakenItNeverDroppedOrSentTwice) {
    AnalyticsWorld world(false);  // Firebase not ready yet
    const AdMobPaidValue cent = Micros(12000);
    world.ads->PaidAdAnalytics("unit-A", &kResponse, &cent);
    EXPECT_TRUE(AnalyticsWorld::Firebase("ad_impression").empty());
    EXPECT_EQ(world.ads->getAdValue("unit-A"), "0.012");  // kept, not dropped
    EXPECT_EQ(ByteBrewService::SentEventCount(), 1u);     // the others still hear of it

    // Firebase refuses the event: the total stays and the failure is logged.
    world.crashlytics->app = FirebaseApp::DefaultInstance();
    // Starts from the settings in force so that only the refusal changes, and the same copy later
    // switches it off again.
    FirebaseSettings failing = FirebaseApp::settings();
    failing.logEventThrows = true;
    FirebaseApp::Configure(failing);
    LogCapture log;
    const AdMobPaidValue small = Micros(3000);
    world.ads->PaidAdAnalytics("unit-A", &kResponse, &small);
    EXPECT_EQ(world.ads->getAdValue("unit-A"), "0.015");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ad_impression to Firebase failed"));

    // Firebase takes it: the whole total once, then the unit starts again from 0.
    failing.logEventThrows = false;
    FirebaseApp::Configure(failing);
    world.ads->PaidAdAnalytics("unit-A", &kResponse, &small);
    ASSERT_EQ(AnalyticsWorld::Firebase("ad_impression").size(), 1u);
    // 12000 + 3000 + 3000 micros: the payments made while Firebase was not ready or refused are
    // all in this one event.
    EXPECT_NEAR(AnalyticsWorld::Number(AnalyticsWorld::Firebase("ad_impression")[0], "value"), 0.018, 1e-12);
    EXPECT_EQ(world.ads->getAdValue("unit-A"), "0");

    // The second reporter adds to the same totals and reports what it completes, once.
    QuarnAnalysisManager* quarn = GameObject::Create("Quarn")->AddComponent<QuarnAnalysisManager>();
    const AdMobPaidValue six = Micros(6000);
    // 0.006 alone is below a cent and stays stored. The other reporter's 0.006 lifts it to 0.012,
    // which only works because both read and write the same total, and that gives the second
    // Firebase event.
    world.ads->PaidAdAnalytics("unit-A", &kResponse, &six);
    quarn->PaidAdAnalytics("unit-A", &kResponse, &six);
    EXPECT_EQ(AnalyticsWorld::Firebase("ad_impression").size(), 2u);
    EXPECT_EQ(world.ads->getAdValue("unit-A"), "0");
    // With sending switched off, the payment is not even added: the total stays "0" and does not
    // become "0.006".
    quarn->sendAnalytics = false;
    quarn->PaidAdAnalytics("unit-A", &kResponse, &six);
    EXPECT_EQ(world.ads->getAdValue("unit-A"), "0");
}

TEST(AdRevenue, AFailingByteBrewIsLoggedAndEndsOnlyTheLastStage) {
    AnalyticsWorld world;
    ByteBrewService::SetFailEvents(true);
    LogCapture log;
    // Two cents, so a single payment is enough to give the Firebase stage something to send before
    // ByteBrew fails.
    const AdMobPaidValue value = Micros(20000);
    world.ads->PaidAdAnalytics("unit-A", &kResponse, &value);
    EXPECT_EQ(AnalyticsWorld::Firebase("ad_impression").size(), 1u);  // Firebase came first
    // The total is already cleared when ByteBrew fails, so that failure cannot cause the same
    // money to be sent to Firebase again.
    EXPECT_EQ(world.ads->getAdValue("unit-A"), "0");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ad_impression to ByteBrew or GameAnalytics failed"));
    EXPECT_TRUE(GameAnalyticsNamed("ad_impression").empty());  // the same handler: GameAnalytics is skipped
    // A shown-ad event: GameAnalytics comes first there, ByteBrew's failure is logged.
    world.ads->AdAnalysis(AdType::admob_rewarded);
    EXPECT_EQ(GameAnalyticsService::SentEvents().back().name, "admob_rewarded");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "event admob_rewarded to GameAnalytics or ByteBrew failed"));
}

TEST(AdRevenue, WithoutANetworkNothingIsSentAndNothingAccumulated) {
    AnalyticsWorld world;
    // The seeded 0.004 and the 9000 micros below would make 0.013. If the missing network were
    // ignored, the stored total would change and Firebase would get an event, so either check
    // would fail.
    world.ads->setAdValue("unit-A", "0.004");
    // Both counters are read before the network goes, so anything the managers sent while starting
    // does not matter.
    const uint64_t byteBrew = ByteBrewService::SentEventCount(), ga = GameAnalyticsService::SentEventCount();
    Reachability::SetOverride(NetworkReachability::NotReachable);
    const AdMobPaidValue value = Micros(9000);
    world.ads->PaidAdAnalytics("unit-A", &kResponse, &value);
    world.ads->PaidAdAnalytics(LevelPlayImpression{"ironSource", "Interstitial", "inst", 0.5});
    world.ads->AdAnalysis(AdType::admob_interstitial);
    world.ads->AdAnalysis(BannerAdTypes::_first);
    world.ads->SendCustomEvent("Session_1_Minutes_1");
    EXPECT_EQ(world.ads->getAdValue("unit-A"), "0.004");
    EXPECT_EQ(FirebaseAnalytics::SentEventCount(), 0u);
    EXPECT_EQ(ByteBrewService::SentEventCount(), byteBrew);
    EXPECT_EQ(GameAnalyticsService::SentEventCount(), ga);
    // Absent parts of a paid event do nothing either.
    Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    // The network is back by now, so only the null argument can be what stops each of these two
    // calls.
    world.ads->PaidAdAnalytics("unit-A", nullptr, &value);
    world.ads->PaidAdAnalytics("unit-A", &kResponse, nullptr);
    EXPECT_EQ(ByteBrewService::SentEventCount(), byteBrew);
}

// An impression needs the network but not Firebase: the other two services get it while Firebase
// is not ready. The platform name is always "ironSource" here, and the network that served the
// advert goes under "ad_source".
TEST(AdRevenue, LevelPlayImpressionsReachByteBrewAndGameAnalyticsEvenBeforeFirebase) {
    AnalyticsWorld world(false);
    world.ads->PaidAdAnalytics(LevelPlayImpression{"UnityAds", "Rewarded_Video", "rv-1", 0.00005});
    EXPECT_TRUE(AnalyticsWorld::Firebase("ad_impression").empty());
    const ByteBrewEvent bb = ByteBrewService::SentEvents().back();
    EXPECT_EQ(bb.parameters.at("ad_platform"), "ironSource");
    EXPECT_EQ(bb.parameters.at("ad_source"), "UnityAds");
    // ByteBrew gets the amount as text in exponent form, GameAnalytics as a double, which is why
    // the next check reads it with get<double>().
    EXPECT_EQ(bb.parameters.at("value"), "5E-05");
    EXPECT_DOUBLE_EQ(GameAnalyticsNamed("ad_impression").back().fields.at("value").get<double>(), 0.00005);

    // A record without revenue still counts as an impression, of no revenue, with a warning.
    LogCapture log;
    world.ads->PaidAdAnalytics(LevelPlayImpression{"UnityAds", "Banner", "b-1", std::nullopt});
    EXPECT_EQ(ByteBrewService::SentEvents().back().parameters.at("value"), "0");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "came without a revenue"));

    world.crashlytics->app = FirebaseApp::DefaultInstance();
    world.ads->PaidAdAnalytics(LevelPlayImpression{"UnityAds", "Rewarded_Video", "rv-1", 0.25});
    const std::vector<FirebaseEvent> sent = AnalyticsWorld::Firebase("ad_impression");
    // Only the third record arrives. Unlike AdMob totals, the two impressions made before Firebase
    // was ready are not kept and sent later.
    ASSERT_EQ(sent.size(), 1u);
    const char* order[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency", "value"};
    // The size is asserted first because the loop indexes six parameters and compares their order,
    // not just their presence.
    ASSERT_EQ(sent[0].parameters.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(sent[0].parameters[i].name, order[i]);
}

TEST(AdRevenue, ShownAdEventsAreNamedAfterTheAdTypeAndTheBannerPolicy) {
    AnalyticsWorld world;
    // Sent before any banner, so it is the front of the list when the checks after the loop look
    // for it.
    world.ads->AdAnalysis(AdType::mediated_interstitial_adrewarded);
    struct Case {
        BannerPolicy policy;
        BannerAdTypes banner;
        const char* name;
    };
    // The mediated flag wins over the number beside it: {true, 1} gives the mediated name, while
    // {false, 1} gives the double name and {false, 0} the single one.
    for (const Case& c : {Case{{true, 1}, BannerAdTypes::_first, "ad_banner_mediated_first"},
                          Case{{false, 1}, BannerAdTypes::_second, "ad_banner_admob_double_second"},
                          Case{{false, 0}, BannerAdTypes::_first, "ad_banner_admob_single_first"}}) {
        // The policy is copied into the lambda, because the reporter keeps the function and a
        // reference to the loop's case would dangle after the round.
        AdsAnalyticsController::SetBannerPolicy([p = c.policy] { return p; });
        world.ads->AdAnalysis(c.banner);
        EXPECT_EQ(FirebaseAnalytics::SentEvents().back().name, c.name);
        EXPECT_EQ(ByteBrewService::SentEvents().back().name, c.name);
        EXPECT_EQ(GameAnalyticsService::SentEvents().back().name, c.name);
    }
    EXPECT_EQ(FirebaseAnalytics::SentEvents().front().name, "mediated_interstitial_adrewarded");
    EXPECT_TRUE(FirebaseAnalytics::SentEvents().front().parameters.empty());
}

TEST(AdRevenue, NumbersAreWrittenAsTheServicesExpect) {
    struct Case {
        double value;
        const char* text;
    };
    // The cases sit on both sides of the change of form: 0.0001 is still written out, 0.00005
    // becomes "5E-05" with a two-digit exponent, and 1e15 is already "1E+15".
    for (const Case& c : {Case{0.25, "0.25"}, Case{0.0001, "0.0001"}, Case{0.00005, "5E-05"}, Case{1.5e-7, "1.5E-07"},
                          Case{3, "3"}, Case{1e15, "1E+15"}})
        EXPECT_EQ(GeneralNumberText(c.value), c.text) << c.value;
    EXPECT_DOUBLE_EQ(RevenueAccumulator::StepAmount(4000), 0.004);
    // 123,456,789 micros are 123.456789 dollars, rounded to 123.4568. A large single payment thus
    // loses its last digits before it is added.
    EXPECT_DOUBLE_EQ(RevenueAccumulator::StepAmount(123456789), 123.4568);  // 7 significant digits

    korveld::testing::TestWorld world;
    LogCapture log;
    // The key is "tROAS" followed by the ad unit. Text that is a number only at its start counts
    // as unreadable: the result is 0, not 12, and the error names the key.
    world.store().SetString("tROASbroken", "12abc");
    EXPECT_EQ(RevenueAccumulator::Read(world.store(), "broken"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "tROASbroken"));
    world.store().SetString("tROAScomma", "0,004");  // written by a device with a decimal comma
    EXPECT_DOUBLE_EQ(RevenueAccumulator::Read(world.store(), "comma"), 0.004);
}
