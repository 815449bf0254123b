/*
 * Runs an endless advert cycle as a sequence, with a separate reminder that can be started as an
 * operation. Timer resets the remaining time each round, counts it down second by second, raises
 * the panel and the black screen near the end and then asks the ad policy for an interstitial.
 * Both sequences work on the same remaining time, panel and black image.
 */
#include "game/ads/TimeReminderForAds.h"

#include "engine/base/Log.h"
#include "game/ads/ShowAdsController.h"

#include <cmath>
#include <cstdio>

namespace korveld {

KORVELD_COMPONENT(TimeReminderForAds);

void TimeReminderForAds::Start() { StartSequence(Timer()); }

Sequence TimeReminderForAds::Timer() {
    for (;;) {
        timeDelayForAds = inititalAdDelayTime;
        for (int step = 0; step < inititalAdDelayTime; ++step) {
            // Taken off before the display, so a period of 60 first shows 00:09, at step 50, and
            // the black screen comes at 1 and stays through 0.
            timeDelayForAds -= 1;
            const bool online = ShowAdsController::IsInternetAvailable();
            if (timeDelayForAds < 10 && online) {
                if (panelDisplayRemainingTime) panelDisplayRemainingTime->SetActive(true);
                DisplayTime(timeDelayForAds);
            }
            if (timeDelayForAds < 2 && online && blackImage) blackImage->SetActive(true);
            co_await Seconds(1);
            Log::Info("TimeReminderForAds: " + std::to_string(timeDelayForAds));
        }
        if (ShowAdsController::IsInternetAvailable()) {
            if (ShowAdsController* policy = ShowAdsController::Instance())
                policy->ShowInterstitialAd(!policy->isAdmobLimited, false);
            if (panelDisplayRemainingTime) panelDisplayRemainingTime->SetActive(false);
        }
        // Outside the connection test, so a black screen raised while online is also cleared when
        // the connection drops before the round ends.
        if (blackImage) blackImage->SetActive(false);
    }
}

// Negative time shows as 00:00 and fractions are cut off: 75.8 becomes 75 and shows as 01:15.
void TimeReminderForAds::DisplayTime(float seconds) {
    if (seconds < 0) seconds = 0;
    const int whole = static_cast<int>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    if (timerTextForAds) timerTextForAds->text = text;
}

void TimeReminderForAds::ShowAds() {
    if (ShowAdsController* policy = ShowAdsController::Instance())
        policy->ShowInterstitialAd(!policy->isAdmobLimited, false);
    timeDelayForAds += 90;
}

void TimeReminderForAds::ShowReminderFunction() { StartSequence(Reminder()); }

Sequence TimeReminderForAds::Reminder() {
    if (panelDisplayRemainingTime) panelDisplayRemainingTime->SetActive(true);
    co_await Seconds(10);
    if (panelDisplayRemainingTime) panelDisplayRemainingTime->SetActive(false);
    if (blackImage) blackImage->SetActive(true);
    if (timeDelayForAds <= 0) {
        // Started as its own sequence, so its one-second wait does not delay the advert request.
        StartSequence(HideBlackAfter(1));
        ShowAds();
    }
    StartSequence(Timer());
}

Sequence TimeReminderForAds::HideBlackAfter(float seconds) {
    co_await Seconds(seconds);
    if (blackImage) blackImage->SetActive(false);
}

void TimeReminderForAds::BlackImageCloseButton() {
    if (blackImage) blackImage->SetActive(false);
}

void TimeReminderForAds::Describe(ComponentType<TimeReminderForAds>& t) {
    t.Field("inititalAdDelayTime", &TimeReminderForAds::inititalAdDelayTime)
        .Field("timerTextForAds", &TimeReminderForAds::timerTextForAds)
        .Field("panelDisplayRemainingTime", &TimeReminderForAds::panelDisplayRemainingTime)
        .Field("blackImage", &TimeReminderForAds::blackImage)
        .Operation("ShowReminderFunction", &TimeReminderForAds::ShowReminderFunction)
        .Operation("BlackImageCloseButton", &TimeReminderForAds::BlackImageCloseButton);
}

}  // namespace korveld
