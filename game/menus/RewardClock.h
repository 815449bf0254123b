// The device clock as the daily and timed rewards read it: seconds since the
// epoch and the local calendar day. Tests and scenarios set the clock (a
// player's device clock may be set back or forward at will).
#pragma once

#include <cstdint>
#include <optional>

namespace korveld {

struct RewardClock {
    // Seconds since 1970-01-01 UTC.
    static int64_t Now();
    // The local day number (days since 1970-01-01 in the device's time zone) of a moment.
    static int64_t LocalDay(int64_t seconds);
    // Seconds from `seconds` to the next local midnight.
    static int64_t SecondsToNextLocalDay(int64_t seconds);
    // Fixes Now() for this world (with an offset of 0 from UTC for LocalDay); empty: the real clock.
    static void Set(std::optional<int64_t> seconds);
};

}  // namespace korveld
