/*
 * Stores a line's points and computes the box around them. Points are kept as given, and bounds()
 * reads them as world or local positions according to useWorldSpace. A bad count or index is
 * logged and leaves the points unchanged.
 */
#include "engine/render/LineRenderer.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(LineRenderer);

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Log::Error("LineRenderer on \"" + gameObject().name + "\": point count " + std::to_string(count) + " refused");
        return;
    }
    // Growing keeps the existing points and adds new ones at the origin; shrinking drops them from
    // the end.
    positions_.resize(static_cast<size_t>(count), Vector3(0, 0, 0));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer on \"" + gameObject().name + "\": SetPosition(" + std::to_string(index) +
                   ") outside its " + std::to_string(positionCount()) + " points");
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer on \"" + gameObject().name + "\": GetPosition(" + std::to_string(index) +
                   ") outside its " + std::to_string(positionCount()) + " points");
        return {0, 0, 0};
    }
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return {transform().position(), {0, 0, 0}};
    auto world = [this](const Vector3& p) { return useWorldSpace ? p : transform().TransformPoint(p); };
    // Starts from the first point, so that the origin is not drawn into the box.
    Bounds b{world(positions_.front()), {0, 0, 0}};
    for (const Vector3& p : positions_) b.Encapsulate(world(p));
    // Half the widest end, on every axis: widths 0.2 and 0.6 with multiplier 2 give 0.6.
    float half = std::max(std::fabs(startWidth), std::fabs(endWidth)) * std::fabs(widthMultiplier) * 0.5f;
    b.extents += Vector3(half, half, half);
    return b;
}

}  // namespace korveld
