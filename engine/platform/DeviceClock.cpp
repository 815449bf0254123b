/*
 * Reads the system clock until Set pins a chosen instant, then counts on from it by the world's
 * real time.
 */
#include "engine/platform/DeviceClock.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <chrono>
#include <cmath>

namespace korveld {
namespace {

struct ClockState : Service {
    bool set = false;
    int64_t base = 0;
    double realAtSet = 0;
};

}  // namespace

int64_t DeviceClock::NowUnixSeconds() {
    // The service may not exist before the first Set, hence the null test.
    const ClockState* s = FindWorldService<ClockState>();
    // Whole seconds only: base 1000 set at 5.5 and read at 7.4 gives 1000 + floor(1.9) = 1001.
    if (s && s->set) return s->base + static_cast<int64_t>(std::floor(Time::realtimeSinceStartup() - s->realAtSet));
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void DeviceClock::Set(int64_t unixSeconds) {
    ClockState& s = WorldService<ClockState>();
    s.set = true;
    s.base = unixSeconds;
    s.realAtSet = Time::realtimeSinceStartup();
}

// Base and start time stay stored but are ignored until the next Set overwrites them.
void DeviceClock::UseSystemClock() { WorldService<ClockState>().set = false; }

std::tm DeviceClock::LocalTime(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace korveld
