// An axis-aligned box in world space: what a renderer covers, for visibility.
#pragma once

#include "engine/base/Math.h"

#include <glm/mat4x4.hpp>

namespace korveld {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size on each axis

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const;
    void Encapsulate(const Vector3& p);

    static Bounds MinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // The box that holds a local box (centre, size) after a transformation.
    static Bounds Transformed(const glm::mat4& localToWorld, const Vector3& localCenter, const Vector3& localSize);
};

}  // namespace korveld
