#include "engine/render/Bounds.h"

#include <cmath>

namespace korveld {

bool Bounds::Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

void Bounds::Encapsulate(const Vector3& p) { *this = MinMax(glm::min(min(), p), glm::max(max(), p)); }

Bounds Bounds::Transformed(const glm::mat4& m, const Vector3& localCenter, const Vector3& localSize) {
    // Centre moves with the matrix; extents grow by the absolute of the rotation-scale part.
    Vector3 c = Vector3(m * glm::vec4(localCenter, 1.0f));
    Vector3 h = localSize * 0.5f;
    Vector3 e{0, 0, 0};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::fabs(m[col][row]) * std::fabs(h[col]);
    return {c, e};
}

}  // namespace korveld
