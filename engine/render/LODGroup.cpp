/*
 * Registers detail groups with the world's render list and picks a level from the share of the
 * view's height an object fills.
 */
#include "engine/render/LODGroup.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>

namespace korveld {
KORVELD_COMPONENT(LODGroup);

void LODGroup::OnEnable() { WorldService<RenderList>().Add(*this); }

void LODGroup::OnDisable() {
    if (RenderList* list = RenderList::Find()) list->Remove(*this);
}

int LODGroup::LevelFor(const glm::mat4& cameraToWorld, float fieldOfView, bool orthographic,
                       float orthographicSize) const {
    if (lods_.empty()) return 0;
    const Vector3 scale = transform().lossyScale();
    const float worldSize = size * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    float height;
    if (orthographic) {
        height = worldSize / std::max(1e-4f, 2.0f * orthographicSize);
    } else {
        const float distance = glm::length(transform().position() - Vector3(cameraToWorld[3]));
        const float half = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
        // With size 2 at unit scale, distance 10 and a 90 degree view, this is 2 / (2 * 10 * 1) =
        // 0.1. The floor avoids dividing by zero at the camera's own position.
        height = worldSize / std::max(1e-4f, 2.0f * distance * half);
    }
    // The first match wins, so levels must be stored with falling transition heights.
    for (size_t i = 0; i < lods_.size(); ++i)
        if (height >= lods_[i].screenRelativeTransitionHeight) return static_cast<int>(i);
    return -1;
}

}  // namespace korveld
