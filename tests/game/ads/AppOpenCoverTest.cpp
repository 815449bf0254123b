// The black cover the app-open advert starts behind: it goes again whether
// the advert showed and closed or failed to show, also over a game that
// stands still (the pause panel, time scale 0), so the player always gets the
// game back.
#include "tests/game/ads/AdsFixture.h"

#include "engine/core/Time.h"

using namespace korveld;
using korveld::testing::AdsFixture;

namespace {

struct AppOpenCover : AdsFixture {
    void SetUp() override {
        policy->canvasBlackAppOpenTemplate = Resources::LoadPrefab("Ads/BlackAppOpenCanvas");
        StepUntilReady();
        admob->LoadAppOpenAd();
        world.Step(1);
        world.Step(0.1);
        // The first loaded app-open advert of the run has shown by now; start from a clear screen.
        WatchToTheEnd();
        world.Step(3);
        admob->LoadAppOpenAd();
        world.Step(1);
        policy->lastTimeAppOpenAdCalled = -100;
        policy->lastTimeInterstitialAdCalled = -100;
    }
    bool CoverShown() const {
        return policy->canvasBlackAppOpenInstance && policy->canvasBlackAppOpenInstance->activeInHierarchy();
    }
};

}  // namespace

TEST_F(AppOpenCover, GoesAfterTheAdvertFailsOrClosesAlsoWhileTheGameStandsStill) {
    struct Case {
        const char* name;
        double showFailureRate;
        float timeScale;
    };
    for (Case c : {Case{"failed, running", 1, 1}, Case{"failed, paused", 1, 0}, Case{"closed, paused", 0, 0}}) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(CoverShown());
        runtime.settings().admob.showFailureRate = c.showFailureRate;
        ASSERT_TRUE(admob->IsAppOpenReadyToShow());
        Time::SetTimeScale(c.timeScale);
        admob->ShowAppOpenAd();
        world.Step(0.1);
        EXPECT_TRUE(CoverShown()) << "the cover goes up first";
        world.Step(1.0);
        if (c.showFailureRate == 0) {
            ASSERT_TRUE(runtime.screen().fullScreen) << "the advert shows after half a second";
            runtime.CloseFullScreen();
        }
        world.Step(3.0);  // the cover stays two seconds after the advert's end, then goes
        EXPECT_FALSE(CoverShown());
        Time::SetTimeScale(1);
        world.Step(0.5);
        admob->LoadAppOpenAd();
        world.Step(1);
        policy->lastTimeAppOpenAdCalled = -100;
    }
}
