// MobileControls: the choice of how the player steers, and the device readings
// the choices use. 0: on-screen buttons, 1: tilting the device (accelerometer),
// 2: an on-screen steering wheel. The pedals are on-screen buttons in every
// scheme. The state belongs to the current world (one player, one device per
// run); the game stores the choice in its own settings and sets it at start.
#pragma once

#include "engine/base/Math.h"

namespace korveld {

class MobileControls {
public:
    enum Scheme : int { Buttons = 0, Tilt = 1, SteeringWheel = 2 };

    static int scheme();
    // Refuses (with an error) anything but 0, 1 or 2 and keeps the scheme.
    static void SetMobileController(int newScheme);

    // The accelerometer in g, device held landscape: x grows as the device
    // tilts to the right. Phones feed it; desktop and headless runs set it.
    static Vector3 acceleration();
    static void SetAcceleration(const Vector3& g);
};

}  // namespace korveld
