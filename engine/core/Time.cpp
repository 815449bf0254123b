/*
 * Answers time queries from the current world's clock, which is looked up on each call. A setter
 * given a value out of range logs an error and keeps the old one.
 */
#include "engine/core/Time.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

namespace korveld {

static Clock& C() { return World::Current().clock(); }

// Inside a fixed step this reads fixedTime; deltaTime switches on the same flag, so the two agree.
double Time::time() { return C().inFixedStep ? C().fixedTime : C().time; }
float Time::deltaTime() { return static_cast<float>(C().inFixedStep ? C().fixedDeltaTime : C().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(C().unscaledDeltaTime); }
double Time::unscaledTime() { return C().unscaledTime; }
double Time::realtimeSinceStartup() { return C().realtimeSinceStartup; }
float Time::fixedDeltaTime() { return static_cast<float>(C().fixedDeltaTime); }
float Time::timeScale() { return static_cast<float>(C().timeScale); }
int64_t Time::frameCount() { return C().frameCount; }

void Time::SetFixedDeltaTime(double seconds) {
    if (seconds <= 0) {
        Log::Error("the fixed step must be above zero; kept " + std::to_string(C().fixedDeltaTime));
        return;
    }
    C().fixedDeltaTime = seconds;
}

// Zero is accepted here, unlike for the fixed step; negative scales are refused.
void Time::SetTimeScale(double scale) {
    if (scale < 0) {
        Log::Error("the time scale cannot be negative; kept " + std::to_string(C().timeScale));
        return;
    }
    C().timeScale = scale;
}

}  // namespace korveld
