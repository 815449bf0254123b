/*
 * Refreshes the speed, gear and checkpoint marker from the current vehicle and the route line's
 * end point. Both are looked up again on each update, so a change of vehicle or route needs no
 * notification.
 */
#include "game/session/VehicleReadout.h"

#include "engine/core/GameObject.h"
#include "engine/vehicle/CarController.h"
#include "game/map/RouteLine.h"
#include "game/session/GameManager.h"

#include <cmath>
#include <cstdio>

namespace korveld {

KORVELD_COMPONENT(VehicleReadout);

std::string VehicleReadout::CheckpointLabel(float bearingDegrees, float metres) {
    // Eight arrows, one per 45 degrees around the heading.
    static const char* const kArrows[] = {"\u2191", "\u2197", "\u2192", "\u2198",
                                          "\u2193", "\u2199", "\u2190", "\u2196"};
    // Adding 22.5 centres each sector on its arrow, and adding 360 keeps negative bearings in
    // range. For -30 the result is 352.5, sector 7, up-left.
    const float turned = std::fmod(std::fmod(bearingDegrees, 360.0f) + 360.0f + 22.5f, 360.0f);
    const int sector = static_cast<int>(turned / 45.0f) % 8;
    const long shown = std::lround(std::max(0.0f, metres));
    char label[32];
    // Rounding comes first, so 999.6 m already reads "1.0 km". The tenths are cut off, not
    // rounded: 1250 gives "1.2 km".
    if (shown >= 1000)
        std::snprintf(label, sizeof label, "%s %ld.%ld km", kArrows[sector], shown / 1000, shown % 1000 / 100);
    else
        std::snprintf(label, sizeof label, "%s %ld m", kArrows[sector], shown);
    return label;
}

void VehicleReadout::LateUpdate() {
    GameManager* game = GameManager::Instance();
    GameObject* vehicle = game ? game->vehicleObj.Get() : nullptr;
    CarController* car = vehicle ? vehicle->GetComponent<CarController>() : nullptr;
    if (speedText) speedText->text = std::to_string(car ? std::lround(std::fabs(car->speed())) : 0);
    if (gearText) {
        const char gear = !car || !car->engineRunning ? 'N' : car->isReversing() ? 'R' : 'D';
        gearText->text.assign(1, gear);
    }

    LineRendererMapDrawer* route = LineRendererMapDrawer::Instance();
    GameObject* point = route && route->doRun ? route->endPoint.Get() : nullptr;
    if (checkpointMarker) checkpointMarker->SetActive(point && vehicle);
    // While the marker is hidden, its text keeps the last value.
    if (!point || !vehicle || !checkpointText) return;
    const Vector3 to = point->transform().position() - vehicle->transform().position();
    // Heading along z with the point 10 m along x, the formula gives atan2(10, 0), or 90 degrees:
    // the right arrow.
    const Vector3 forward = vehicle->transform().forward();
    // Bearing on the ground plane, clockwise seen from above (x right, z ahead).
    const float bearing =
        std::atan2(forward.z * to.x - forward.x * to.z, forward.x * to.x + forward.z * to.z) * 57.29578f;
    checkpointText->text = CheckpointLabel(bearing, std::hypot(to.x, to.z));
}

}  // namespace korveld
