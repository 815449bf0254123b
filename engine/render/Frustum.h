// The six planes of a camera's view volume, for testing boxes against it.
#pragma once

#include "engine/render/Bounds.h"

#include <array>

namespace korveld {

struct Plane {
    Vector3 normal{0, 1, 0};  // unit length, pointing into the volume
    float distance = 0;       // dot(normal, p) + distance >= 0 inside
    float SignedDistance(const Vector3& p) const { return glm::dot(normal, p) + distance; }
};

struct Frustum {
    std::array<Plane, 6> planes;  // left, right, bottom, top, near, far

    // From a projection times view matrix (OpenGL clip space, depth -1..1).
    static Frustum FromMatrix(const glm::mat4& viewProjection);
    bool Contains(const Vector3& p) const;
    // True when the box may be inside: a box near a corner may be reported
    // inside although it just misses, never the other way round.
    bool Intersects(const Bounds& box) const;
};

}  // namespace korveld
