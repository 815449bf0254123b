// The timed in-game advert and its countdown, the time-to-next display, the
// fixed-period reminder, the call points and the banner bar's layout.
#include "tests/game/ads/AdsFixture.h"

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdCaller.h"
#include "game/ads/BannerBlackBarCanvasController.h"
#include "game/ads/NextAdTimerUIController.h"
#include "game/ads/ShowAdsPeriodicallyGamePlay.h"
#include "game/ads/TimeReminderForAds.h"

using namespace korveld;
using korveld::testing::AdsFixture;

namespace {

// Gives the timed advert a 20 s period and adds it last, so its counter starts near zero in each
// test.
struct TimedAds : AdsFixture {
    ShowAdsPeriodicallyGamePlay* timed = nullptr;
    void SetUp() override {
        policy->showAppOpenAdsFlag = false;
        policy->inGameAdsDelayTime = 20;
        // Done before the timed component exists, since the frames spent waiting for the networks
        // would otherwise count towards its period.
        StepUntilReady();
        GameObject* holder = GameObject::Create("Timed");
        holder->SetActive(false);
        timed = holder->AddComponent<ShowAdsPeriodicallyGamePlay>();
        timed->doPauseTimeScale = true;
        timed->canvasBlackAds_CounterTemplate_FullScreen = Resources::LoadPrefab("Ads/AdCounterFullScreen");
        timed->canvasBlackAdsTemplate = Resources::LoadPrefab("Ads/BlackAdsCanvas");
        holder->SetActive(true);
    }
    // Counts requests and not adverts shown, so a refused request adds one as well. Searching
    // backwards from position 0 matches the name at the start of the text and nowhere else.
    uint64_t Interstitials() const {
        uint64_t n = 0;
        for (auto& e : AdDecisionLog::Of().entries())
            if (e.request && e.what.rfind("ShowInterstitialAd", 0) == 0) ++n;
        return n;
    }
};

}  // namespace

TEST_F(TimedAds, ThePeriodThenACountdownThatHoldsTheGameThenAnInterstitial) {
    world.Step(19.5);
    EXPECT_EQ(Interstitials(), 0u);
    EXPECT_GT(NextAdTimerUIController::RemainingTimeToShowAd(), 0);
    // This brings the total to 20.1 s, about 0.1 s into the countdown. The later steps of 1.3 s
    // reach 1.4 s, where the text says 1, and 2.7 s, just past the countdown's 2.5 s.
    world.Step(0.6);
    ASSERT_TRUE(timed->canvasBlackAdsCounterInstance);
    EXPECT_TRUE(TimeFreeze::Current().frozen());
    EXPECT_EQ(timed->timeCounterTextComponent->text, "Ad. Will Show in <color=\"red\">2</color> Sec...");
    // Time::time is the game's clock, which stands still during the freeze, while the countdown
    // itself must go on running as the world is stepped.
    const double frozenAt = Time::time();
    world.Step(1.3);
    EXPECT_EQ(timed->timeCounterTextComponent->text, "Ad. Will Show in <color=\"red\">1</color> Sec...");
    EXPECT_EQ(Interstitials(), 0u);
    world.Step(1.3);
    EXPECT_NEAR(Time::time(), frozenAt, 0.05) << "the game stood still for the 2.5 s countdown";
    EXPECT_EQ(Interstitials(), 1u);
    EXPECT_FALSE(timed->canvasBlackAdsCounterInstance->activeSelf());
    EXPECT_EQ(NextAdTimerUIController::RemainingTimeToShowAd(), 23) << "the period plus the countdown, right after";
    WatchToTheEnd();
    EXPECT_FALSE(TimeFreeze::Current().frozen());
}

TEST_F(TimedAds, TheCounterStandsStillOfflineAndWaitsForAScreensInterstitial) {
    SetOnline(false);
    world.Step(5);
    EXPECT_EQ(timed->timeCounterToShowAd, 0);
    SetOnline(true);
    // Stays below the 20 s period, so the interstitial that follows is the one asked for here and
    // not the timed one.
    world.Step(15);
    policy->ShowInterstitialAd(true, false);  // a screen's interstitial at 15 s
    WatchToTheEnd();
    // Waits for the next interstitial to load, so that a missing timed advert cannot be put down
    // to having nothing to show.
    StepUntilReady();
    const uint64_t before = Interstitials();
    // The counter has now passed 15 + 10 = 25 s, beyond the period, but the last interstitial is
    // less than 20 s old. The timed advert must wait for both.
    world.Step(10);
    EXPECT_EQ(Interstitials(), before) << "the timed advert waits its period after any interstitial";
    EXPECT_GT(timed->timeCounterToShowAd, 20.0f) << "and its counter kept growing";
}

TEST_F(TimedAds, TheTimerPanelReadsTheSecondsLeftClamped) {
    GameObject* panel = GameObject::Create("AdTimerPanel");
    Text* seconds = GameObject::Create("Seconds")->AddComponent<Text>();
    auto* ui = GameObject::Create("AdTimer")->AddComponent<NextAdTimerUIController>();
    ui->adTimerPanel = panel;
    ui->secondsValueText = seconds;
    world.StepFrames(1);
    // One frame less than 23 s is cut down to whole seconds, which gives 22.
    EXPECT_EQ(seconds->text, "22 SEC") << "20 s period, one frame played, plus the countdown's 3";
    // A counter of -1000 would leave about 1023 s to go, far above the 500 at which the display
    // stops.
    timed->timeCounterToShowAd = -1000;
    world.Step(1.01);
    EXPECT_EQ(seconds->text, "500 SEC");
    policy->doShowInGameAds = false;
    world.Step(1.01);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TimedAds, TheReminderCountsDownItsLastTenSecondsAndAsks) {
    // The timed advert has the same 20 s period as the reminder below, and its own request would
    // spoil the count.
    timed->SetEnabled(false);
    GameObject* panel = GameObject::Create("Panel");
    GameObject* black = GameObject::Create("Black");
    black->SetActive(false);
    Text* clock = GameObject::Create("Clock")->AddComponent<Text>();
    auto* reminder = GameObject::Create("Reminder")->AddComponent<TimeReminderForAds>();
    reminder->inititalAdDelayTime = 20;
    reminder->timerTextForAds = clock;
    reminder->panelDisplayRemainingTime = panel;
    reminder->blackImage = black;
    world.StepFrames(1);
    // The clock shows whole seconds left, rounded down: 20 - 11.1 = 8.9 reads 00:08, and 7 s later
    // 1.9 reads 00:01. The last step goes past 20 s, where the advert is asked for.
    world.Step(11.1);
    EXPECT_EQ(clock->text, "00:08");
    world.Step(7);
    EXPECT_EQ(clock->text, "00:01");
    EXPECT_TRUE(black->activeSelf()) << "the black image covers the last two seconds";
    const uint64_t before = Interstitials();
    world.Step(2.1);
    EXPECT_EQ(Interstitials(), before + 1) << "asked for after the 20 s period";
    EXPECT_FALSE(black->activeSelf());
}

TEST_F(TimedAds, ACallPointAsksWhenItsScreenOpensAndSetsItsRewardFirst) {
    GameObject* screen = GameObject::Create("MissionCompletePanel");
    // Closed while the caller is added, so that opening the screen is what triggers the request.
    screen->SetActive(false);
    auto* caller = screen->AddComponent<AdCaller>();
    screen->SetActive(true);
    // No frame is stepped after the screen opens, so the request must be made during the
    // activation itself.
    EXPECT_EQ(Interstitials(), 1u);
    WatchToTheEnd();
    screen->SetActive(false);
    screen->SetActive(true);  // opened again within the spacing: asked, refused
    EXPECT_EQ(Interstitials(), 2u);
    EXPECT_EQ(AdDecisionLog::Of().entries().back().decision.rfind("refused: ", 0), 0u);

    SetOnline(false);
    // Cleared first, so that 9999 must come from this call. The reward is set even though no
    // advert can be shown offline, where the player gets the notice instead.
    wallet->currentRewardedAdId = 0;
    caller->ShowStaticAd(true);
    EXPECT_EQ(wallet->currentRewardedAdId, 9999);
    EXPECT_TRUE(NoticeShown());
}

// Two banners need a bar image on both sides, a single one needs the right image, and a mediated
// banner needs neither.
TEST_F(TimedAds, TheBannerBarFollowsTheBannerLayout) {
    Screen::SetDisplay(2400, 1080, 400);
    struct Case {
        BannerCountType count;
        bool mediated;
        bool right, left;
        float rightWidth;
    };
    for (const Case& c : {Case{BannerCountType::DualBanner, false, true, true, 925},
                          Case{BannerCountType::SingleBanner, false, true, false, 1350},
                          Case{BannerCountType::SingleBanner, true, false, false, 0}}) {
        policy->bannerCountType = c.count;
        policy->doShowMediatedBanner = c.mediated;
        // Policy and banner request come before the bar is activated, because the images are laid
        // out at activation and checked without stepping a frame.
        admob->RequestBannerAd();
        auto* bar = GameObject::Create("Bar");
        auto* right = GameObject::Create("Right")->AddComponent<Image>();
        auto* left = GameObject::Create("Left")->AddComponent<Image>();
        right->gameObject().AddComponent<RectTransform>();
        left->gameObject().AddComponent<RectTransform>();
        bar->SetActive(false);
        auto* layout = bar->AddComponent<BannerBlackBarCanvasController>();
        layout->rightImage = right;
        layout->leftImage = left;
        bar->SetActive(true);
        EXPECT_EQ(right->gameObject().activeSelf(), c.right);
        EXPECT_EQ(left->gameObject().activeSelf(), c.left);
        // Where no right image is expected its size is not looked at, so the 0 in the mediated
        // case is a filler.
        if (c.right) {
            auto* rect = right->gameObject().GetComponent<RectTransform>();
            EXPECT_FLOAT_EQ(rect->sizeDelta.x, c.rightWidth);
            EXPECT_FLOAT_EQ(rect->sizeDelta.y, 55);
        }
    }
    // 55 % of 2400 is 1320 pixels. At 400 dpi one dp is 400 / 160 = 2.5 pixels, and 1320 / 2.5 =
    // 528.
    EXPECT_EQ(admob->adSize.width, 528) << "55 % of 2400 pixels at 400 dpi, in dp";
    // The display is set through static calls and would otherwise carry over into later tests in
    // the same process.
    Screen::SetDisplay(Screen::kDefaultWidth, Screen::kDefaultHeight, Screen::kDefaultDpi);
}
