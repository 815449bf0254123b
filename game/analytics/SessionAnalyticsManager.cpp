/*
 * Measures play time and sends an event when the session or the total play time reaches a
 * configured minute mark. Start loads the stored total, raises the session count and sets the
 * points from which marks count as new. Update adds up frame time and, about every half second,
 * saves the total and compares the marks with the seconds seen at the previous check.
 */
#include "game/analytics/SessionAnalyticsManager.h"

#include "engine/core/Time.h"
#include "game/ads/ShowAdsController.h"
#include "game/analytics/AdsAnalyticsController.h"
#include "game/data/PlayerDataKeys.h"

#include <cmath>

namespace korveld {

KORVELD_COMPONENT(SessionAnalyticsManager);

int SessionAnalyticsManager::SessionCount() {
    // A negative count means it has not been read yet; after that the cached value is used and the
    // store is not asked again.
    if (_sessionCount < 0) _sessionCount = keys::SessionCount.Get(World::Current().store());
    return _sessionCount;
}

void SessionAnalyticsManager::SetSessionCount(int value) {
    _sessionCount = value;
    keys::SessionCount.Set(World::Current().store(), value);
}

int SessionAnalyticsManager::StoredTotalPlayTime() { return keys::TotalPlayTimeMinutes.Get(World::Current().store()); }
// The value is whole seconds, although the key's name says minutes; Start reads it back in the
// same unit.
void SessionAnalyticsManager::SetStoredTotalPlayTime(int seconds) {
    keys::TotalPlayTimeMinutes.Set(World::Current().store(), seconds);
}

void SessionAnalyticsManager::SendAnalytics(const std::string& eventName) {
    // Dropped, not queued, without a network (as the ad policy reads it) or a reporter.
    if (!ShowAdsController::IsInternetAvailable()) return;
    if (AdsAnalyticsController* reporter = AdsAnalyticsController::Instance()) reporter->SendCustomEvent(eventName);
}

void SessionAnalyticsManager::Start() {
    currentSessionTime = 0;
    totalPlayTime = static_cast<float>(StoredTotalPlayTime());
    SetSessionCount(SessionCount() + 1);
    // A 0-minute play-time mark belongs to the very first play.
    lastSessionSeconds_ = -1;
    // Starting from the stored total keeps marks of earlier plays from being sent again: with 130
    // seconds stored, the 2-minute mark (120) stays silent and the 3-minute mark (180) can still
    // come.
    lastPlaySeconds_ = totalPlayTime > 0 ? static_cast<long long>(totalPlayTime) : -1;
}

void SessionAnalyticsManager::Update() {
    const float step = Time::deltaTime();
    currentSessionTime += step;
    totalPlayTime += step;
    currentTime += step;
    if (currentTime < 0.5f) return;
    currentTime = 0;
    const long long session = static_cast<long long>(std::floor(currentSessionTime));
    const long long total = static_cast<long long>(std::floor(totalPlayTime));
    SetStoredTotalPlayTime(static_cast<int>(total));
    for (const SesssionTimeEventStruct& m : sessionTimeEvents) {
        const long long mark = m.timeToSendEvent * 60LL;
        // Excluding the previous second and including the current one sends a mark once per run:
        // going from 59 to 60 sends the 1-minute mark, and the next check fails on 60 < 60. A long
        // frame that passes several marks sends each of them.
        if (lastSessionSeconds_ < mark && mark <= session)
            SendAnalytics(sessionTimePreString + std::to_string(SessionCount()) + sessionTimePostString +
                          std::to_string(m.timeToSendEvent));
    }
    for (const PlayTimeEventStruct& m : playTimeEvents) {
        const long long mark = m.timeToSendEvent * 60LL;
        if (lastPlaySeconds_ < mark && mark <= total) SendAnalytics(playTimeString + std::to_string(m.timeToSendEvent));
    }
    // Moved on even if SendAnalytics dropped the event, so a mark reached without a network is not
    // tried again later in this run.
    lastSessionSeconds_ = session;
    lastPlaySeconds_ = total;
}

}  // namespace korveld
