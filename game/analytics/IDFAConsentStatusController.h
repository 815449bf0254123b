// The GameAnalytics start-up, run once when the controller starts: on iOS
// after the player has answered the tracking-authorisation question (every
// one of the four answers starts the service), on every other platform at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/sdk/GameAnalyticsService.h"

namespace korveld {

class IDFAConsentStatusController : public Component {
public:
    void Start() override;

    // The tracking-authorisation listener.
    void GameAnalyticsATTListenerNotDetermined();
    void GameAnalyticsATTListenerRestricted();
    void GameAnalyticsATTListenerDenied();
    void GameAnalyticsATTListenerAuthorized();
};

}  // namespace korveld
