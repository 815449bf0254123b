// Small conversions the vehicle parts share: the heading a transform faces, and
// our vector as Bullet's for the parts that talk to Bullet directly.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Transform.h"

#include <LinearMath/btVector3.h>

#include <cmath>

namespace korveld {

// Degrees about the up axis: 0 along +z, 90 along +x.
inline float HeadingOf(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * math::kRad2Deg;
}

inline btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

}  // namespace korveld
