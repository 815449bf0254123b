// The driving HUD's readout of the driven vehicle: its speed in whole km/h,
// its drive direction ("D" forward, "R" while reverse is engaged, "N" with the
// engine off), and the checkpoint marker: the straight-line distance to the
// route line's next point, with an arrow for where it lies against the
// vehicle's heading; the marker hides while no route is drawn. A vehicle
// without the engine's car controller (nothing driven yet) reads 0 and "N".
#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

#include <string>

namespace korveld {

class VehicleReadout : public Component {
public:
    Ref<Text> speedText, gearText;
    Ref<GameObject> checkpointMarker;
    Ref<Text> checkpointText;

    void LateUpdate() override;

    // "↑ 120 m": the arrow for a bearing in degrees (0 ahead, positive to the right), then the distance.
    static std::string CheckpointLabel(float bearingDegrees, float metres);

    static void Describe(ComponentType<VehicleReadout>& t) {
        t.Field("speedText", &VehicleReadout::speedText)
            .Field("gearText", &VehicleReadout::gearText)
            .Field("checkpointMarker", &VehicleReadout::checkpointMarker)
            .Field("checkpointText", &VehicleReadout::checkpointText);
    }
};

}  // namespace korveld
