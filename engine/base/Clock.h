// The clocks of one world, sampled once per frame so that every component and
// sequence sees the same values within a frame. Plain data: the world advances it.
#pragma once

#include <cstdint>

namespace korveld {

struct Clock {
    double time = 0;       // scaled game time since start, seconds
    double deltaTime = 0;  // scaled duration of this frame
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    double fixedDeltaTime = 0.02;         // the physics step
    double maximumDeltaTime = 1.0 / 3.0;  // longer frames are cut to this, as a stall would be
    double timeScale = 1;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace korveld
