// The traffic radii of one world, carried by the root of its lane network:
// when the network wakes it gives them to the scene's AIContoller. The Open
// World's roads run for kilometres and keep the defaults; the Career yard is
// a few hundred metres across and needs a ring that fits inside it.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace korveld {

class TrafficZone : public Component {
public:
    float areaRadiusToGenerateVehicleTraffic = 300;  // metres
    float vehicleTrafficRangeMinDistance = 200;
    float vehicleTrafficRangeMaxDistance = 250;
    float areaRadiusToGenerateHumanTraffic = 200;
    float areaRadiusToDisableTraffic = 250;

    void OnEnable() override;

    static void Describe(ComponentType<TrafficZone>& t);
};

}  // namespace korveld
