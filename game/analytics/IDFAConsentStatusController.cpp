/*
 * Starts the GameAnalytics service from Start, either directly or, on iOS, through the callback
 * that brings the tracking answer. The answer therefore decides when the service starts, not
 * whether it does.
 */
#include "game/analytics/IDFAConsentStatusController.h"

#include "engine/core/Registry.h"
#include "engine/platform/Application.h"

namespace korveld {

KORVELD_COMPONENT(IDFAConsentStatusController);

void IDFAConsentStatusController::Start() {
    if (Application::platform() != RuntimePlatform::IPhonePlayer) {
        GameAnalyticsService::Initialize();
        return;
    }
    Ref<IDFAConsentStatusController> self = this;
    GameAnalyticsService::RequestTrackingAuthorization([self](GATrackingAuthorization answer) {
        // The player may answer after this component is gone; the Ref then tests false and no
        // handler is called on a destroyed object.
        if (!self) return;
        switch (answer) {
            case GATrackingAuthorization::NotDetermined: self->GameAnalyticsATTListenerNotDetermined(); break;
            case GATrackingAuthorization::Restricted: self->GameAnalyticsATTListenerRestricted(); break;
            case GATrackingAuthorization::Denied: self->GameAnalyticsATTListenerDenied(); break;
            case GATrackingAuthorization::Authorized: self->GameAnalyticsATTListenerAuthorized(); break;
        }
    });
}

// The four handlers do the same thing and Initialize takes no argument, so the answer itself is
// not handed on from here.
void IDFAConsentStatusController::GameAnalyticsATTListenerNotDetermined() { GameAnalyticsService::Initialize(); }
void IDFAConsentStatusController::GameAnalyticsATTListenerRestricted() { GameAnalyticsService::Initialize(); }
void IDFAConsentStatusController::GameAnalyticsATTListenerDenied() { GameAnalyticsService::Initialize(); }
void IDFAConsentStatusController::GameAnalyticsATTListenerAuthorized() { GameAnalyticsService::Initialize(); }

}  // namespace korveld
