#include "engine/ui/UIDrawOrder.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace korveld {
namespace {

// The layer a canvas draws in: itself when it is a root or overrides sorting.
bool IsLayer(const Canvas& c) { return c.isActiveAndEnabled() && (c.isRootCanvas() || c.overrideSorting); }

void Collect(GameObject& object, bool top, std::vector<Graphic*>& out) {
    if (!object.activeInHierarchy()) return;
    if (!top)
        if (Canvas* c = object.GetComponent<Canvas>(); c && IsLayer(*c)) return;  // drawn as its own layer
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (Transform* child : object.transform().children()) Collect(child->gameObject(), false, out);
}

}  // namespace

std::vector<UIDrawLayer> UILayersInDrawOrder() {
    std::vector<UIDrawLayer> layers;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        if (Canvas* c = o.GetComponent<Canvas>(); c && IsLayer(*c) && c->rootCanvas()->renderMode != RenderMode::WorldSpace)
            layers.push_back({c, {}});
        return true;
    });
    std::stable_sort(layers.begin(), layers.end(), [](const UIDrawLayer& a, const UIDrawLayer& b) {
        return a.canvas->sortingCanvas().sortingOrder < b.canvas->sortingCanvas().sortingOrder;
    });
    for (UIDrawLayer& layer : layers) Collect(layer.canvas->gameObject(), true, layer.graphics);
    return layers;
}

std::vector<Graphic*> GraphicsInDrawOrder() {
    std::vector<Graphic*> out;
    for (UIDrawLayer& layer : UILayersInDrawOrder())
        out.insert(out.end(), layer.graphics.begin(), layer.graphics.end());
    return out;
}

}  // namespace korveld
