/*
 * Computes UI rectangles on demand by recursing upward: each element asks for its parent's
 * rectangle until a root canvas or the screen ends the walk. This code caches nothing, so a
 * changed anchor or size shows at the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace korveld {

KORVELD_COMPONENT(RectTransform);

namespace {

// Only an enabled root canvas supplies its own rectangle; a nested or disabled one is laid out
// like an ordinary element.
Canvas* OwnRootCanvas(const GameObject& o) {
    Canvas* c = o.GetComponent<Canvas>();
    return c && c->enabled() && c->isRootCanvas() ? c : nullptr;
}

// The rectangle this element is laid out in, canvas units.
Rect ParentRect(const GameObject& object) {
    // Parents with neither a root canvas nor a RectTransform are skipped, so plain grouping
    // objects do not affect layout.
    for (Transform* p = object.transform().parent(); p; p = p->parent()) {
        const GameObject& o = p->gameObject();
        if (Canvas* c = OwnRootCanvas(o)) return c->canvasRect();
        if (const RectTransform* r = o.GetComponent<RectTransform>()) return r->canvasRect();
    }
    return {0, 0, float(Screen::width()), float(Screen::height())};
}

}  // namespace

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::canvasRect() const {
    if (Canvas* c = OwnRootCanvas(gameObject())) return c->canvasRect();
    const Rect parent = ParentRect(gameObject());
    const Vector2 lo = parent.min() + anchorMin * parent.size();
    const Vector2 hi = parent.min() + anchorMax * parent.size();
    const Vector2 size = hi - lo + sizeDelta;
    // With a parent 800 wide starting at 0, anchors 0 and 1, sizeDelta -20, pivot 0.5 and no
    // offset, the width is 780, the pivot lands at 400 and the left edge at 10.
    const Vector2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    const Vector2 corner = pivotAt - pivot * size;
    return {corner.x, corner.y, size.x, size.y};
}

float RectTransform::canvasScale() const {
    Canvas* root = rootCanvas();
    return root ? root->ScaleFactor() : 1.0f;
}

Rect RectTransform::screenRect() const {
    Rect r = canvasRect();
    float s = canvasScale();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = gameObject().GetComponentInParent<Canvas>();
    return c ? c->rootCanvas() : nullptr;
}

}  // namespace korveld
