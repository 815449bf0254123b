/*
 * Overwrites the shared AIContoller's traffic radii with this object's own whenever it is enabled.
 * With several zones the one enabled last decides, and disabling a zone does not put earlier
 * values back.
 */
#include "game/traffic/TrafficZone.h"

#include "engine/base/Log.h"
#include "game/traffic/AIContoller.h"

namespace korveld {

KORVELD_COMPONENT(TrafficZone);

void TrafficZone::OnEnable() {
    // The settings must exist by the time this runs: if they are absent, the zone logs a warning
    // and hands nothing over until it is enabled again.
    AIContoller* settings = AIContoller::Instance();
    if (!settings) {
        Log::Warning("TrafficZone on " + gameObject().name + ": no AIContoller in the loaded scenes");
        return;
    }
    settings->areaRadiusToGenerateVehicleTraffic = areaRadiusToGenerateVehicleTraffic;
    settings->vehicleTrafficRangeMinDistance = vehicleTrafficRangeMinDistance;
    settings->vehicleTrafficRangeMaxDistance = vehicleTrafficRangeMaxDistance;
    settings->areaRadiusToGenerateHumanTraffic = areaRadiusToGenerateHumanTraffic;
    settings->areaRadiusToDisableTraffic = areaRadiusToDisableTraffic;
}

void TrafficZone::Describe(ComponentType<TrafficZone>& t) {
    t.Field("areaRadiusToGenerateVehicleTraffic", &TrafficZone::areaRadiusToGenerateVehicleTraffic)
        .Field("vehicleTrafficRangeMinDistance", &TrafficZone::vehicleTrafficRangeMinDistance)
        .Field("vehicleTrafficRangeMaxDistance", &TrafficZone::vehicleTrafficRangeMaxDistance)
        .Field("areaRadiusToGenerateHumanTraffic", &TrafficZone::areaRadiusToGenerateHumanTraffic)
        .Field("areaRadiusToDisableTraffic", &TrafficZone::areaRadiusToDisableTraffic);
}

}  // namespace korveld
