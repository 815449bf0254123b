#include "game/menus/RewardClock.h"

#include "engine/core/World.h"
#include "engine/platform/DeviceClock.h"

#include <ctime>

namespace korveld {
namespace {

struct FixedClock : Service {
    std::optional<int64_t> seconds;
};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The device's offset from UTC at a moment, seconds; 0 under a fixed clock.
int64_t LocalOffset(int64_t seconds) {
    if (FixedClock* fixed = FindWorldService<FixedClock>(); fixed && fixed->seconds) return 0;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

int64_t RewardClock::Now() {
    if (FixedClock* fixed = FindWorldService<FixedClock>(); fixed && fixed->seconds) return *fixed->seconds;
    // The device's clock, so a run that sets it (a scenario, a replay) sees the same days.
    return DeviceClock::NowUnixSeconds();
}

int64_t RewardClock::LocalDay(int64_t seconds) { return FloorDiv(seconds + LocalOffset(seconds), 86400); }

int64_t RewardClock::SecondsToNextLocalDay(int64_t seconds) {
    const int64_t local = seconds + LocalOffset(seconds);
    return (FloorDiv(local, 86400) + 1) * 86400 - local;
}

void RewardClock::Set(std::optional<int64_t> seconds) { WorldService<FixedClock>().seconds = seconds; }

}  // namespace korveld
