// Session count and play time, with milestone events ("Session_3_Minutes_5",
// "PlayTime_Minutes_30") sent through AdsAnalyticsController's custom-event
// path, while the ad policy reports a network. Time is game time (a frozen game adds nothing). The total is stored
// about twice a second under "totalPlayTimeMinutes" (in seconds, whatever
// the key says). Each milestone is sent once, at the check where the whole
// seconds first reach it, however long the frames are.
#pragma once

#include "game/util/Singleton.h"

#include <string>
#include <vector>

namespace korveld {

struct SesssionTimeEventStruct {
    int timeToSendEvent = 0;  // minutes
    static void Describe(StructType<SesssionTimeEventStruct>& t) {
        t.Field("timeToSendEvent", &SesssionTimeEventStruct::timeToSendEvent);
    }
};
struct PlayTimeEventStruct {
    int timeToSendEvent = 0;  // minutes
    static void Describe(StructType<PlayTimeEventStruct>& t) {
        t.Field("timeToSendEvent", &PlayTimeEventStruct::timeToSendEvent);
    }
};

class SessionAnalyticsManager : public Singleton<SessionAnalyticsManager> {
public:
    std::string sessionTimePreString = "Session_";
    std::string sessionTimePostString = "_Minutes_";
    std::string playTimeString = "PlayTime_Minutes_";
    std::vector<SesssionTimeEventStruct> sessionTimeEvents;
    std::vector<PlayTimeEventStruct> playTimeEvents;
    float currentSessionTime = 0;  // seconds
    float totalPlayTime = 0;       // seconds
    float currentTime = 0;         // seconds since the last check

    int SessionCount();
    void SetSessionCount(int value);
    int StoredTotalPlayTime();
    void SetStoredTotalPlayTime(int seconds);
    void SendAnalytics(const std::string& eventName);

    void Start() override;
    void Update() override;

    static void Describe(ComponentType<SessionAnalyticsManager>& t) {
        t.Field("sessionTimePreString", &SessionAnalyticsManager::sessionTimePreString)
            .Field("sessionTimePostString", &SessionAnalyticsManager::sessionTimePostString)
            .Field("playTimeString", &SessionAnalyticsManager::playTimeString)
            .Field("sessionTimeEvents", &SessionAnalyticsManager::sessionTimeEvents)
            .Field("playTimeEvents", &SessionAnalyticsManager::playTimeEvents);
    }

private:
    int _sessionCount = -1;
    // The whole seconds of the last check; a milestone is sent when a check passes it.
    long long lastSessionSeconds_ = -1, lastPlaySeconds_ = -1;
};

}  // namespace korveld
