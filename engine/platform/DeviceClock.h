// The device's wall clock (UTC instants as Unix seconds), per world. Tests and
// the runner set it to a chosen instant, from which it runs on with the
// world's real time, so stepping an hour moves it an hour.
#pragma once

#include <cstdint>
#include <ctime>

namespace korveld {

class DeviceClock {
public:
    static int64_t NowUnixSeconds();
    // From now on the clock reads `unixSeconds` plus the world's real time since this call.
    static void Set(int64_t unixSeconds);
    static void UseSystemClock();
    // The local calendar time of an instant, by the machine's time zone.
    static std::tm LocalTime(int64_t unixSeconds);
};

}  // namespace korveld
