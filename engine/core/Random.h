// The current world's random source. Headless runs start it from a fixed value,
// so a run repeats exactly.
#pragma once

#include <cstdint>

namespace korveld {

class Random {
public:
    // Integers in [minInclusive, maxExclusive); max <= min returns min.
    static int Range(int minInclusive, int maxExclusive);
    // Floats in [min, max].
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static void Restart(uint32_t initialState);
};

}  // namespace korveld
