/*
 * Draws every number from the one generator the current world holds, so a result depends on its
 * starting state and on the draws made before it.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

#include <random>

namespace korveld {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes its upper end, so Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(World::Current().random());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(World::Current().random());
}

float Random::value() { return Range(0.0f, 1.0f); }

void Random::Restart(uint32_t initialState) { World::Current().random() = std::mt19937(initialState); }

}  // namespace korveld
