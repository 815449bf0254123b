// The roadside's way to shake the driving camera: adds trauma to the camera
// shake receiver (StressReceiver) when the level has one.
#pragma once

namespace korveld {

void InduceCameraShake(float amount);

}  // namespace korveld
