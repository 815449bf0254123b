// LineRenderer: a line drawn through a list of points (the route on the map).
// Points are in world space unless useWorldSpace is off, then in the object's
// own space. Its bounds hold every point, widened by half the widest width.
#pragma once

#include "engine/render/Renderer.h"

#include <vector>

namespace korveld {

class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;
    bool loop = false;                   // joins the last point back to the first
    float startWidth = 1, endWidth = 1;  // metres
    float widthMultiplier = 1;
    Color startColor = Color::White(), endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin or drops the last ones; a count below 0 is refused.
    void SetPositionCount(int count);
    // An index outside 0..positionCount-1 is refused with an error.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    // Replaces every point: the count becomes the number given.
    void SetPositions(const std::vector<Vector3>& positions);
    const std::vector<Vector3>& GetPositions() const { return positions_; }

    Bounds bounds() const override;

    static void Describe(ComponentType<LineRenderer>& t) {
        t.Field("positions", &LineRenderer::positions_)
            .Field("useWorldSpace", &LineRenderer::useWorldSpace)
            .Field("loop", &LineRenderer::loop)
            .Field("startWidth", &LineRenderer::startWidth)
            .Field("endWidth", &LineRenderer::endWidth)
            .Field("widthMultiplier", &LineRenderer::widthMultiplier)
            .Field("startColor", &LineRenderer::startColor)
            .Field("endColor", &LineRenderer::endColor)
            .Operation("SetPositionCount", &LineRenderer::SetPositionCount);
    }

private:
    std::vector<Vector3> positions_;
};

}  // namespace korveld
