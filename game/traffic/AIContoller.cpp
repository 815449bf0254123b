/*
 * Picks the player reference for the traffic settings at start, caches a shadow-based quality
 * level and registers the editable fields.
 */
#include "game/traffic/AIContoller.h"

#include "engine/base/Log.h"
#include "engine/platform/QualitySettings.h"
#include "game/session/GameManager.h"

namespace korveld {

KORVELD_COMPONENT(AIContoller);

int AIContoller::CurrentQualityLevel() {
    // A negative value means not read yet, so a shadow setting changed after the first call does
    // not alter the answer.
    if (currentQualityLevel < 0) currentQualityLevel = QualitySettings::shadows() != ShadowQuality::Disable ? 1 : 0;
    return currentQualityLevel;
}

void AIContoller::Start() {
    if (GameManager* level = GameManager::Instance()) {
        // The level's camera replaces any player set beforehand. A level without one leaves player
        // null, and pedestrians then treat themselves as near.
        player = level->followCamera ? &level->followCamera->gameObject() : nullptr;
    } else if (!player) {
        Log::Error("Player In AI Controller is Null. Please Set Player Reference");
    }
}

// Pools, live counts and navBounds are not registered, as they are filled in while the game runs.
void AIContoller::Describe(ComponentType<AIContoller>& t) {
    t.Field("maxVehicles", &AIContoller::maxVehicles)
        .Field("maxHumans", &AIContoller::maxHumans)
        .Field("areaRadiusToGenerateVehicleTraffic", &AIContoller::areaRadiusToGenerateVehicleTraffic)
        .Field("vehicleTrafficRangeMinDistance", &AIContoller::vehicleTrafficRangeMinDistance)
        .Field("vehicleTrafficRangeMaxDistance", &AIContoller::vehicleTrafficRangeMaxDistance)
        .Field("areaRadiusToGenerateHumanTraffic", &AIContoller::areaRadiusToGenerateHumanTraffic)
        .Field("areaRadiusToDisableTraffic", &AIContoller::areaRadiusToDisableTraffic)
        .Field("maxCrowdHumans", &AIContoller::maxCrowdHumans)
        .Field("vehiclesTemplates", &AIContoller::vehiclesTemplates)
        .Field("humansTemplates", &AIContoller::humansTemplates)
        .Field("player", &AIContoller::player)
        .Field("m_GroupColor", &AIContoller::m_GroupColor)
        .Field("showStatus", &AIContoller::showStatus)
        .Field("doShowAreaGizmosOnCamera", &AIContoller::doShowAreaGizmosOnCamera);
}

}  // namespace korveld
