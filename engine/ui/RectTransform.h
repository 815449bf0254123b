// RectTransform: a UI element's layout rectangle, placed inside its parent's
// rectangle (or its canvas, or the screen) by anchors, pivot, size and offset.
// Rectangles are in canvas units from the canvas's bottom-left corner, y up;
// screenRect() multiplies by the canvas's scale to give pixels. The rectangle
// ignores the Transform's rotation and scale: UI here is laid out, not posed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/platform/Rect.h"

namespace korveld {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};       // fraction of this rectangle that anchoredPosition places
    Vector2 sizeDelta{100, 100};     // size beyond the span between the anchors, canvas units
    Vector2 anchoredPosition{0, 0};  // pivot's offset from its anchor point, canvas units

    // The rectangle around the pivot (the pivot at 0, 0), canvas units.
    Rect rect() const;
    // In the root canvas's units from its bottom-left corner.
    Rect canvasRect() const;
    // In screen pixels from the screen's bottom-left corner.
    Rect screenRect() const;
    Vector2 size() const { return canvasRect().size(); }
    // Pixels per canvas unit: the root canvas's scale factor (1 outside any canvas).
    float canvasScale() const;
    // The outermost canvas above (or on) this object; null outside any canvas.
    Canvas* rootCanvas() const;

    static void Describe(ComponentType<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("sizeDelta", &RectTransform::sizeDelta)
            .Field("anchoredPosition", &RectTransform::anchoredPosition);
    }
};

}  // namespace korveld
