/*
 * Derives the planes of a view volume from a combined matrix and tests points and boxes against
 * them.
 */
#include "engine/render/Frustum.h"

namespace korveld {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    // Rows of the matrix (glm stores columns).
    auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. The left side, x +
    // w >= 0, is row 3 plus row 0 applied to the point; the right side is their difference.
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        Vector3 n(raw[i]);
        float len = glm::length(n);
        // A degenerate matrix can give a zero normal; dividing by 1 avoids NaN.
        if (len <= 0) len = 1;
        f.planes[i] = {n / len, raw[i].w / len};
    }
    return f;
}

bool Frustum::Contains(const Vector3& p) const {
    for (const Plane& plane : planes)
        if (plane.SignedDistance(p) < 0) return false;
    return true;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& plane : planes) {
        // The corner furthest along the plane's normal.
        Vector3 corner = box.center + Vector3(plane.normal.x >= 0 ? box.extents.x : -box.extents.x,
                                              plane.normal.y >= 0 ? box.extents.y : -box.extents.y,
                                              plane.normal.z >= 0 ? box.extents.z : -box.extents.z);
        if (plane.SignedDistance(corner) < 0) return false;
    }
    return true;
}

}  // namespace korveld
