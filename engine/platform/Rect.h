// An axis-aligned rectangle: screen areas, UI layout rectangles, sprite areas.
// Units are the caller's (pixels or canvas units); y grows upward.
#pragma once

#include "engine/base/Math.h"

namespace korveld {

struct Rect {
    float x = 0, y = 0;  // the corner with the smallest coordinates
    float width = 0, height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Edges count as inside, so a click on a border reaches the element.
    bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;

    static Rect MinMax(const Vector2& lo, const Vector2& hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

}  // namespace korveld
