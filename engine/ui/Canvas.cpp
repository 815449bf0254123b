#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(Canvas);

namespace {
Canvas* EnabledCanvasAbove(const GameObject& object) {
    for (Transform* p = object.transform().parent(); p; p = p->parent())
        if (Canvas* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return EnabledCanvasAbove(gameObject()) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    while (Canvas* above = EnabledCanvasAbove(root->gameObject())) root = above;
    return root;
}

const Canvas& Canvas::sortingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting) {
        Canvas* above = EnabledCanvasAbove(c->gameObject());
        if (!above) break;
        c = above;
    }
    return *c;
}

float Canvas::ScaleFactor() const {
    if (const CanvasScaler* s = gameObject().GetComponent<CanvasScaler>(); s && s->enabled()) return s->ScaleFactor();
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

Rect Canvas::canvasRect() const {
    if (renderMode == RenderMode::WorldSpace) {
        const RectTransform* rt = gameObject().GetComponent<RectTransform>();
        Vector2 size = rt ? rt->sizeDelta : Vector2(100, 100);
        return {0, 0, size.x, size.y};
    }
    float s = ScaleFactor();
    return {0, 0, float(Screen::width()) / s, float(Screen::height()) / s};
}

}  // namespace korveld
