// Vector helpers: flattening to the ground plane, and an exact first-order
// follow of a target that moved linearly during the step.
#pragma once

#include "engine/base/Math.h"

namespace korveld {

struct VectorExtentions {
    static Vector3 ZeroHeight(const Vector3& v) { return {v.x, 0, v.z}; }

    // With k = time * speed and f = (targetCurrentPos - targetOldPos) / k:
    // targetCurrentPos - f + (currentPos - targetOldPos + f) * e^-k. When no
    // time passes (k = 0) the follower stays where it is, the limit of the
    // formula, instead of dividing by zero.
    static Vector3 SuperSmoothLerp(const Vector3& currentPos, const Vector3& targetOldPos,
                                   const Vector3& targetCurrentPos, float time, float speed);
};

}  // namespace korveld
