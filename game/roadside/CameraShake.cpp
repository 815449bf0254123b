/*
 * Forwards the amount to the live receiver; without one, nothing happens.
 */
#include "game/roadside/CameraShake.h"

#include "game/vehicle/StressReceiver.h"

namespace korveld {

void InduceCameraShake(float amount) {
    if (StressReceiver* shake = StressReceiver::instance()) shake->InduceStress(amount);
}

}  // namespace korveld
