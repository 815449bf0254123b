#include "engine/ui/UIDrawOrder.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace korveld {
namespace {

// The layer a canvas draws in: itself when it is a root or overrides sorting.
bool IsLayer(const Canvas& c) { return c.isActiveAndEnabled() && (c.isRootCanvas() || c.overrideSorting); }

void Collect(GameObject& object, bool top, UIDrawLayer& out) {
    if (!object.activeInHierarchy()) return;
    if (!top)
        if (Canvas* c = object.GetComponent<Canvas>(); c && IsLayer(*c)) return;  // drawn as its own layer
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->enabled()) out.graphics.push_back(g);
    for (ParticleSystem* p : object.GetComponents<ParticleSystem>())
        if (p->enabled()) out.particles.push_back({out.graphics.size(), p});
    for (Transform* child : object.transform().children()) Collect(child->gameObject(), false, out);
}

}  // namespace

// Where an object stands in the order the scenes are walked: its scene (the
// objects kept across scenes come last), its root, then its sibling indices.
std::vector<int> HierarchyPlace(const GameObject& object) {
    std::vector<int> place;
    const Transform* t = &object.transform();
    for (; t->parent(); t = t->parent()) place.push_back(t->GetSiblingIndex());
    const GameObject& root = t->gameObject();
    const Scene* scene = root.scene();
    int sceneRank = SceneManager::sceneCount();
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (SceneManager::GetSceneAt(i) == scene) sceneRank = i;
    int rootRank = 0;
    if (scene) {
        const auto& roots = scene->rootObjects();
        rootRank = static_cast<int>(std::find(roots.begin(), roots.end(), &root) - roots.begin());
    }
    place.push_back(rootRank);
    place.push_back(sceneRank);
    std::reverse(place.begin(), place.end());
    return place;
}

std::vector<UIDrawLayer> UILayersInDrawOrder() {
    // The live canvases, not a walk of every object: a scene has thousands of
    // objects and a handful of canvases.
    struct Layer {
        Canvas* canvas;
        int order;
        std::vector<int> place;
    };
    std::vector<Layer> found;
    for (Canvas* c : Canvas::Live())
        if (IsLayer(*c) && c->rootCanvas()->renderMode != RenderMode::WorldSpace)
            found.push_back({c, c->sortingCanvas().sortingOrder, HierarchyPlace(c->gameObject())});
    std::sort(found.begin(), found.end(), [](const Layer& a, const Layer& b) {
        return a.order != b.order ? a.order < b.order : a.place < b.place;
    });
    std::vector<UIDrawLayer> layers;
    layers.reserve(found.size());
    for (const Layer& l : found) {
        layers.push_back({l.canvas, {}, {}});
        Collect(l.canvas->gameObject(), true, layers.back());
    }
    return layers;
}

bool DrawnWithUI(const GameObject& object) {
    Canvas* c = object.GetComponentInParent<Canvas>();
    return c && c->rootCanvas() && c->rootCanvas()->renderMode != RenderMode::WorldSpace;
}

std::vector<Graphic*> GraphicsInDrawOrder() {
    std::vector<Graphic*> out;
    for (UIDrawLayer& layer : UILayersInDrawOrder())
        out.insert(out.end(), layer.graphics.begin(), layer.graphics.end());
    return out;
}

}  // namespace korveld
