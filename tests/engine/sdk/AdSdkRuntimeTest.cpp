// The ad networks' stand-in: settings from a file or the command line, and
// answers that arrive after their latency on the worker thread.
#include "tests/support/TestWorld.h"

#include "engine/sdk/AdSdkRuntime.h"

#include <gtest/gtest.h>

#include <thread>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(AdSdkSettings, AFileOrAnAssignmentSetsValuesAndABadOneNamesItsKey) {
    AdSdkSettings s;
    std::string error;
    // Read fills the settings from a parsed document; the name "ads.json" goes along so that a
    // refusal can say which source was wrong.
    ASSERT_TRUE(s.Read(nlohmann::json::parse(R"({"admob": {"fillRate": 0.25}, "consent": {"status": "Required"}})"),
                       "ads.json", error))
        << error;
    EXPECT_EQ(s.admob.fillRate, 0.25);
    EXPECT_EQ(s.consent.status, "Required");
    ASSERT_TRUE(s.Assign("levelplay.callbacksOnMainThread=true", error)) << error;
    EXPECT_TRUE(s.levelplay.callbacksOnMainThread);
    // The value runs to the end of the text, space included, so a message needs no quoting.
    ASSERT_TRUE(s.Assign("admob.showErrorText=Internal error", error)) << error;
    EXPECT_EQ(s.admob.showErrorText, "Internal error");

    struct Bad {
        const char* document;
        const char* says;
    };
    // One case for each way to be refused: a number out of range, a key whose case differs
    // (fillrate for fillRate), a section nobody knows, and a text outside the accepted ones.
    for (const Bad& b : {Bad{R"({"admob": {"fillRate": 2}})", "admob.fillRate: expected a number from 0 to 1"},
                         Bad{R"({"admob": {"fillrate": 1}})", "unknown key \"admob.fillrate\""},
                         Bad{R"({"unity": {}})", "unknown section \"unity\""},
                         Bad{R"({"consent": {"status": "Yes"}})", "consent.status"}}) {
        AdSdkSettings before;
        std::string why;
        EXPECT_FALSE(before.Read(nlohmann::json::parse(b.document), "ads.json", why)) << b.document;
        EXPECT_NE(why.find("ads.json"), std::string::npos) << why;
        EXPECT_NE(why.find(b.says), std::string::npos) << why;
        // 1.0 is the value a fresh AdSdkSettings starts with; the first case would show 2 here if
        // Read stored before it checked.
        EXPECT_EQ(before.admob.fillRate, 1.0) << "a refused file changes nothing";
    }
    // Without a dot and an equals sign there is neither section nor value, so the error shows the
    // expected form.
    EXPECT_FALSE(s.Assign("fillRate", error));
    EXPECT_NE(error.find("section.key=value"), std::string::npos);
}

TEST(AdSdkRuntime, ALoadAnswersAfterItsLatencyOnTheWorkerThread) {
    TestWorld world;
    AdSdkSettings s;
    s.admob.loadLatency = 0.5;
    AdSdkRuntime& runtime = world.AddService(std::make_unique<AdSdkRuntime>(s));
    bool answered = false;
    std::thread::id on;
    std::shared_ptr<FullScreenAd> ad;
    // The callback writes to this test's locals by reference, so the answer has to come before the
    // test returns.
    runtime.Load(AdNetwork::AdMob, AdFormat::Interstitial, "unit", [&](AdLoadAnswer a) {
        answered = true;
        on = std::this_thread::get_id();
        ad = a.ad;
    });
    // 0.4 s is short of the 0.5 s latency; the next 0.2 s brings the clock to 0.6 s and past it.
    world.Step(0.4);
    EXPECT_FALSE(answered);
    world.Step(0.2);
    ASSERT_TRUE(answered);
    EXPECT_NE(on, std::this_thread::get_id());
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    // A single frame as long as the whole expiry time ages the advert to its limit.
    world.Frame(s.admob.adExpirySeconds);
    EXPECT_FALSE(ad->CanShowAd()) << "a loaded advert expires";
}
