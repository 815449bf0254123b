/*
 * Once per second of game time, Update looks up the ad policy and the in-game advert timer again,
 * then either refreshes the panel or hides it. It keeps no copy of their values, so a changed
 * delay or switch takes effect at the next refresh.
 */
#include "game/ads/NextAdTimerUIController.h"

#include "engine/core/Time.h"
#include "game/ads/ShowAdsController.h"
#include "game/ads/ShowAdsPeriodicallyGamePlay.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(NextAdTimerUIController);

int NextAdTimerUIController::RemainingTimeToShowAd() {
    ShowAdsController* policy = ShowAdsController::Instance();
    ShowAdsPeriodicallyGamePlay* timed = ShowAdsPeriodicallyGamePlay::Instance();
    if (!policy || !timed) return 0;
    // The cast drops the fraction before the 3 is added: a delay of 90 with 30.5 counted gives 59
    // + 3 = 62.
    return static_cast<int>(policy->inGameAdsDelayTime - timed->timeCounterToShowAd) + 3;
}

void NextAdTimerUIController::Update() {
    waitTime = std::max(0.0f, waitTime - Time::deltaTime());
    if (waitTime > 0) return;
    waitTime = 1;
    ShowAdsController* policy = ShowAdsController::Instance();
    ShowAdsPeriodicallyGamePlay* timed = ShowAdsPeriodicallyGamePlay::Instance();
    if (policy && timed && policy->showInterstitialAdsFlag && policy->doShowInGameAds) {
        if (adTimerPanel && !adTimerPanel->activeSelf()) adTimerPanel->SetActive(true);
        if (secondsValueText)
            secondsValueText->text = std::to_string(std::clamp(RemainingTimeToShowAd(), 0, 500)) + " SEC";
        // The delay is the divisor, so at zero or below the bar keeps its last fill; 45 counted of
        // 90 gives 0.5.
        if (fillerBar && policy->inGameAdsDelayTime > 0)
            fillerBar->SetFillAmount(std::clamp(timed->timeCounterToShowAd / policy->inGameAdsDelayTime, 0.0f, 1.0f));
    } else if (adTimerPanel && adTimerPanel->activeSelf()) {
        adTimerPanel->SetActive(false);
    }
}

void NextAdTimerUIController::Describe(ComponentType<NextAdTimerUIController>& t) {
    t.Field("adTimerPanel", &NextAdTimerUIController::adTimerPanel)
        .Field("fillerBar", &NextAdTimerUIController::fillerBar)
        .Field("secondsValueText", &NextAdTimerUIController::secondsValueText);
}

}  // namespace korveld
