/*
 * Update checks distance and visibility at intervals and calls DisableVehicle, which can also be
 * called directly, as for a stuck vehicle. Deactivating the root makes the object idle for
 * CreateAI, and the lowered live count in the AIContoller makes room for the next placement.
 */
#include "game/traffic/DestroyTrafficObject.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/TrafficTypes.h"

namespace korveld {

KORVELD_COMPONENT(DestroyTrafficObject);

void DestroyTrafficObject::Update() {
    waitTime = traffic::MoveToward(waitTime, 0, Time::deltaTime());
    if (waitTime > 0) return;
    // Restarted before the settings are checked, so a missing player is also retried only after
    // the full interval.
    waitTime = recheckWaitTime;
    AIContoller* settings = AIContoller::Instance();
    if (!settings || !settings->player) return;
    const float distance = math::Distance(transform().position(), settings->player->transform().position());
    // Without a myBody the object counts as unseen and distance alone decides.
    const bool seen = myBody && myBody->isVisible();
    if (doDebug) {
        Log::Error("Distance " + std::to_string(distance));
        Log::Error("clearDistance " + std::to_string(settings->areaRadiusToDisableTraffic));
        Log::Error(std::string("Body Visible") + (seen ? "True" : "False"));
    }
    if (distance > settings->areaRadiusToDisableTraffic && !seen) DisableVehicle();
}

void DestroyTrafficObject::DisableVehicle() {
    GameObject& root = myRoot ? *myRoot : gameObject();
    // Keeps a second call from lowering the live count twice for one placement.
    if (!root.activeSelf()) return;
    root.SetActive(false);
    AIContoller* settings = AIContoller::Instance();
    if (!settings) return;
    // Held at 0 so the count cannot turn negative.
    if (human) settings->currentHumans = std::max(0, settings->currentHumans - 1);
    if (vehicle) settings->currentVehicles = std::max(0, settings->currentVehicles - 1);
}

void DestroyTrafficObject::Describe(ComponentType<DestroyTrafficObject>& t) {
    t.Field("myRoot", &DestroyTrafficObject::myRoot)
        .Field("myBody", &DestroyTrafficObject::myBody)
        .Field("human", &DestroyTrafficObject::human)
        .Field("vehicle", &DestroyTrafficObject::vehicle)
        .Field("recheckWaitTime", &DestroyTrafficObject::recheckWaitTime)
        .Field("waitTime", &DestroyTrafficObject::waitTime)
        .Field("doDebug", &DestroyTrafficObject::doDebug)
        .Operation("DisableVehicle", &DestroyTrafficObject::DisableVehicle);
}

}  // namespace korveld
