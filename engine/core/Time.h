// The clocks of the current world, read through static facades.
#pragma once

#include "engine/base/Clock.h"

#include <cstdint>

namespace korveld {

class Time {
public:
    static double time();
    // Inside FixedUpdate this is the fixed step, as callers there expect.
    static float deltaTime();
    static float unscaledDeltaTime();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(double seconds);
    static float timeScale();
    static void SetTimeScale(double scale);
    static int64_t frameCount();
};

}  // namespace korveld
