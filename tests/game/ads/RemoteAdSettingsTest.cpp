// The remote ad settings: reading the document, applying this app's record,
// the version switch, the retry timer, and a misbehaving publisher server.
#include "tests/game/ads/AdsFixture.h"

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "tools/publisher-server/PublisherServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace korveld;
using korveld::testing::AdsFixture;
using korveld::testing::QuickNetworks;

namespace {

// Records carrying this identifier count as this app's own. Those with another one must be passed
// over.
const std::string kApp = Application::kDefaultIdentifier;

// The fields are pasted straight after the bundle id, so the text must be empty or begin with a
// comma.
std::string Record(const std::string& fields) { return "{\"BundleId\": \"" + kApp + "\"" + fields + "}"; }
// Joins the records as raw JSON text without checking them, which lets a test put a bare 7 where
// an object belongs.
std::string Document(const std::vector<std::string>& records) {
    std::string body = "{\"AdIds\": [";
    for (size_t i = 0; i < records.size(); ++i) body += (i ? "," : "") + records[i];
    return body + "]}";
}

}  // namespace

// Refusal comes in three sizes: a bad document yields no list and an error, an entry that is no
// object is counted in skipped, and a field of the wrong type is noted in the problems of its own
// record.
TEST(RemoteAdSettingsDocument, DefaultsTypesAndShapes) {
    ParsedAdSettings only = ParseAdsToShowFlagStructList(Document({Record("")}), "doc");
    ASSERT_TRUE(only.list);
    const AdsToShowFlagStruct& r = only.list->AdIds.at(0);
    // An absent ShowAdsFlag means off, whereas the other switches checked here default to on. The
    // delays stay text at this stage and are turned into numbers by ParseWholeSeconds.
    EXPECT_FALSE(r.ShowAdsFlag);
    EXPECT_TRUE(r.ShowBannerAdsFlag && r.ShowAppOpenAdsFlag && r.ShowRewardedAdsFlag && r.ShowInGameAds &&
                r.DoShowAdsOnVehiclePickup);
    EXPECT_EQ(r.InGameAdsDelayTime, "120");
    EXPECT_EQ(r.InterstitialAdDelayTime, "10");
    EXPECT_EQ(r.RewardedAdDelayTime, "30");
    EXPECT_TRUE(r.problems.empty());

    struct Bad {
        const char* body;
        const char* says;
    };
    for (const Bad& b : {Bad{"{\"AdIds\": ", "doc"}, Bad{"[1, 2]", "expected an object"},
                         Bad{"{\"AdIds\": {}}", "\"AdIds\" must be a list"}, Bad{"{}", "(missing)"}}) {
        ParsedAdSettings p = ParseAdsToShowFlagStructList(b.body, "doc");
        EXPECT_FALSE(p.list) << b.body;
        EXPECT_NE(p.error.find(b.says), std::string::npos) << p.error;
    }
    // The bare 7 goes to skipped and does not hold a place in the list, so the record written
    // second is found at index 0. Its delay of 5 is a problem because delays must be written as
    // text.
    ParsedAdSettings typed = ParseAdsToShowFlagStructList(
        Document({"7", Record(", \"ShowAdsFlag\": \"yes\", \"InterstitialAdDelayTime\": 5")}), "doc");
    ASSERT_TRUE(typed.list);
    EXPECT_EQ(typed.skipped.size(), 1u);
    EXPECT_EQ(typed.list->AdIds.at(0).problems.count("ShowAdsFlag"), 1u);
    EXPECT_EQ(typed.list->AdIds.at(0).problems.count("InterstitialAdDelayTime"), 1u);

    // Spaces around the number and a single sign are accepted. A space inside it, a second sign, a
    // fraction or a value beyond the range of int is refused.
    for (auto [text, value] : std::vector<std::pair<const char*, int>>{{"10", 10}, {" -3 ", -3}, {"+7", 7}})
        EXPECT_EQ(ParseWholeSeconds(text), value) << text;
    for (const char* text : {"", "1.5", "ten", "99999999999", "+-1", "1 2"})
        EXPECT_FALSE(ParseWholeSeconds(text)) << text;
}

namespace {

// Begins with no remote settings applied, unlike the plain fixture. A test calls Serve, then
// Fetch, then StepUntil, because Serve is what gives the remote component its address.
struct RemoteSettings : AdsFixture {
    RemoteSettings() : AdsFixture(QuickNetworks(), false) {}
    // Process id and test name together give each test a folder of its own, also when several run
    // side by side.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("korveld-publisher-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<PublisherServer> server;

    void Serve(const std::string& body, PublisherMode mode = PublisherMode::Serve) {
        std::filesystem::create_directories(root / "ads");
        // The stream is a temporary that closes at the end of the statement, so the whole document
        // is on disk before the server starts.
        std::ofstream(root / "ads" / "AdSettings.json") << body;
        PublisherServerOptions options;
        options.root = root.string();
        options.mode = mode;
        // Ten times the request timeout of 0.5 s set below, so in Stall mode the client gives up
        // long before the server answers.
        options.stallSeconds = 5;
        server = std::make_unique<PublisherServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        remote->serverUrlForLinks = server->Url("/ads/AdSettings.json?t=");
        remote->requestTimeoutSeconds = 0.5f;
    }
    // Steps frames until the document has come and gone through the apply (or the deadline).
    void StepUntil(const std::function<bool()>& done, double realSeconds = 3) {
        // The deadline is in real time, because the server does not follow the game clock that
        // StepFrames advances.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The server goes before its folder. The error code overload keeps a failed deletion from
    // throwing out of the destructor.
    ~RemoteSettings() override {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

TEST_F(RemoteSettings, TheServedRecordIsAppliedAndReleasesTheStartUpLoads) {
    // The first record belongs to another app and would switch the adverts off, so the checks fail
    // if it is applied. The delay " 12 " is written with spaces and must still arrive as 12.
    Serve(Document({"{\"BundleId\": \"org.other\", \"ShowAdsFlag\": false}",
                    Record(", \"ShowAdsFlag\": true, \"InterstitialAdDelayTime\": \" 12 \", \"RewardedAdDelayTime\": "
                           "\"45\", \"InGameAdsDelayTime\": \"90\", \"ShowCustomNativeAdsFlag\": true")}));
    // Switched off beforehand, so that finding it on afterwards proves that the record's
    // ShowAdsFlag was copied.
    policy->showInterstitialAdsFlag = false;
    remote->Fetch();
    StepUntil([&] { return policy->isInitialAdsCallForAllNetworksAlreadyCalled; });
    EXPECT_TRUE(remote->dataDownloadedFromServerFlag);
    EXPECT_TRUE(policy->showInterstitialAdsFlag);
    EXPECT_TRUE(policy->showCustomNativeAdsFlag);
    EXPECT_EQ(policy->interstitialAdDelayTime, 12);
    EXPECT_EQ(policy->rewardedAdDelayTime, 45);
    EXPECT_EQ(policy->inGameAdsDelayTime, 90);
    EXPECT_TRUE(remote->adsToShowFlagStructList.AdIds.empty()) << "the list is dropped after applying";
}

TEST_F(RemoteSettings, ApplyingFollowsTheDocumentsOrderVersionAndFrames) {
    // Seven records, this app's last one at index 6: it waits a frame longer;
    // two records for this app: the later one's values stay; the version
    // switch turns every ad off after copying.
    std::vector<std::string> records(6, "{\"BundleId\": \"org.other\"}");
    records[1] = Record(", \"InterstitialAdDelayTime\": \"20\"");
    records.push_back(Record(", \"ShowAdsFlag\": true, \"InterstitialAdDelayTime\": \"33\", \"BundleVersionCode\": \"" +
                             Application::version() + "\""));
    Serve(Document(records));
    remote->Fetch();
    // The flag is set as soon as the record at index 1 has been applied, one frame before index 6
    // has its turn. It does not mean that the whole list has been worked through.
    StepUntil([&] { return remote->dataDownloadedFromServerFlag; });
    ASSERT_TRUE(remote->dataDownloadedFromServerFlag);
    EXPECT_EQ(policy->interstitialAdDelayTime, 20) << "index 1 is applied at the end of the arrival frame";
    world.StepFrames(1);
    EXPECT_EQ(policy->interstitialAdDelayTime, 33) << "index 6 comes a frame later and wins";
    // The last record asks for ShowAdsFlag true but also names the running version, and the
    // version wins. Its delay of 33 was still copied, because the switch acts after the copying.
    EXPECT_FALSE(policy->showInterstitialAdsFlag || policy->showBannerAdsFlag || policy->showRewardedAdsFlag ||
                 policy->showAppOpenAdsFlag || policy->doShowInGameAds || policy->doShowAdsOnVehiclePickup ||
                 policy->showCustomNativeAdsFlag)
        << "this version of the app has its ads switched off";
}

TEST_F(RemoteSettings, ABadRecordStopsAtTheFieldWithAClearMessage) {
    // One delay is text that is no whole number, the other a bare 60 where text is expected. Both
    // must end the copying at the same field.
    for (const char* fields : {", \"ShowAdsFlag\": true, \"InGameAdsDelayTime\": \"soon\", \"IsAdmobLimited\": true",
                               ", \"ShowAdsFlag\": true, \"InGameAdsDelayTime\": 60, \"IsAdmobLimited\": true"}) {
        SCOPED_TRACE(fields);
        LogCapture log;
        // Both flags start opposite to what the record asks for, so a changed flag proves that its
        // field was copied and an unchanged one that the copying had stopped.
        policy->showInterstitialAdsFlag = false;
        policy->isAdmobLimited = false;
        // The old server is dropped first. The assignment inside Serve alone would create the new
        // one while the old one still exists.
        server.reset();
        Serve(Document({Record(fields)}));
        remote->Fetch();
        StepUntil([&] { return log.Contains(LogLevel::Error, "InGameAdsDelayTime"); });
        EXPECT_TRUE(log.Contains(LogLevel::Error, "record AdIds[0]"));
        EXPECT_TRUE(policy->showInterstitialAdsFlag) << "values before the bad field stay copied";
        EXPECT_FALSE(policy->isAdmobLimited) << "values after it are not";
        EXPECT_FALSE(remote->dataDownloadedFromServerFlag) << "retries go on";
    }
}

TEST_F(RemoteSettings, AStalledFailingOrBrokenServerLeavesTheEditorValuesAndSaysSo) {
    struct Case {
        PublisherMode mode;
        const char* says;
    };
    // Each way of failing is paired with a word that its log message must contain, so the three
    // causes can be told apart in the log.
    for (const Case& c : {Case{PublisherMode::Stall, "Timeout"}, Case{PublisherMode::Fail, "503"},
                          Case{PublisherMode::BrokenJson, "malformed JSON"}}) {
        LogCapture log;
        server.reset();
        // The record would turn adverts off, so interstitials still being on shows that nothing of
        // it was applied.
        Serve(Document({Record(", \"ShowAdsFlag\": false")}), c.mode);
        remote->Fetch();
        StepUntil([&] { return log.Contains(c.says); }, 4);
        EXPECT_TRUE(log.Contains(c.says)) << c.says;
        EXPECT_TRUE(policy->showInterstitialAdsFlag) << "the editor value stays";
        EXPECT_FALSE(remote->dataDownloadedFromServerFlag);
        world.StepFrames(2);  // the game runs on
    }
}

// Counted in online time, the retries fall due at about 5, 10 and 20 s. The checks stand at 4.9,
// 5.1, 10.1, 19.9 and 20.2 s, close around the first and the third.
TEST_F(RemoteSettings, RetriesCountOnlineTimeAndGrowByFiveSeconds) {
    Serve("{\"AdIds\": []}");  // no record for this app: every retry fetches again
    // Marks the start as done by hand. The test makes no Fetch call of its own, so the counter is
    // moved by the retry timer.
    remote->isStartCalled = true;
    SetOnline(false);
    // Twelve times the first wait, so the counter would have moved if offline time were counted.
    world.Step(60);
    EXPECT_EQ(remote->attemptCounter, 0) << "offline time does not count";
    SetOnline(true);
    world.Step(4.9);
    EXPECT_EQ(remote->attemptCounter, 0);
    world.Step(0.2);
    EXPECT_EQ(remote->attemptCounter, 1) << "the first retry 5 s of online time later";
    world.Step(5);
    EXPECT_EQ(remote->attemptCounter, 2);
    world.Step(9.8);
    EXPECT_EQ(remote->attemptCounter, 2);
    world.Step(0.3);
    EXPECT_EQ(remote->attemptCounter, 3) << "then 10 s";
}
