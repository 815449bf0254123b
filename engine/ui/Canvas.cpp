/*
 * Tracks the enabled canvases of each world and works out a canvas's root, sorting canvas and size
 * by walking up its parents.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(Canvas);

namespace {
struct LiveCanvases : Service {
    std::vector<Canvas*> canvases;
};

// Starts at the parent, so an object's own canvas is never its answer. Disabled canvases are
// passed over, as if absent.
Canvas* EnabledCanvasAbove(const GameObject& object) {
    for (Transform* p = object.transform().parent(); p; p = p->parent())
        if (Canvas* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}
}  // namespace

const std::vector<Canvas*>& Canvas::Live() { return WorldService<LiveCanvases>().canvases; }

void Canvas::OnEnable() { WorldService<LiveCanvases>().canvases.push_back(this); }

void Canvas::OnDisable() {
    if (auto* state = FindWorldService<LiveCanvases>())
        state->canvases.erase(std::remove(state->canvases.begin(), state->canvases.end(), this), state->canvases.end());
}

bool Canvas::isRootCanvas() const { return EnabledCanvasAbove(gameObject()) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    while (Canvas* above = EnabledCanvasAbove(root->gameObject())) root = above;
    return root;
}

// Climbs until a canvas overrides sorting or has none above it, so an overriding canvas also sets
// the order for the nested ones below it.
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
    // A zero or negative factor becomes 1, as canvasRect divides by the result.
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

Rect Canvas::canvasRect() const {
    if (renderMode == RenderMode::WorldSpace) {
        const RectTransform* rt = gameObject().GetComponent<RectTransform>();
        Vector2 size = rt ? rt->sizeDelta : Vector2(100, 100);
        return {0, 0, size.x, size.y};
    }
    // At a factor of 1.5, a 1920 by 1080 screen is 1280 by 720 units.
    float s = ScaleFactor();
    return {0, 0, float(Screen::width()) / s, float(Screen::height()) / s};
}

}  // namespace korveld
