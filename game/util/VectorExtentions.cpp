/*
 * Moves a follower one step toward a linearly moving target.
 */
#include "game/util/VectorExtentions.h"

#include <cmath>

namespace korveld {

Vector3 VectorExtentions::SuperSmoothLerp(const Vector3& currentPos, const Vector3& targetOldPos,
                                          const Vector3& targetCurrentPos, float time, float speed) {
    float k = time * speed;
    if (k == 0.0f) return currentPos;
    Vector3 f = (targetCurrentPos - targetOldPos) / k;
    // From 0, with the target going from 0 to 10 and k = 1, f is 10 and the result 10 * e^-1,
    // about 3.68.
    return targetCurrentPos - f + (currentPos - targetOldPos + f) * std::exp(-k);
}

}  // namespace korveld
