#include "engine/ui/UIEvents.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace korveld {
namespace {

// The control a pointer went down on, until it comes up.
struct PointerState : Service {
    Ref<Selectable> pressed;
};

bool TakesHits(const GameObject& o) {
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->raycastTarget && g->enabled()) return true;
    for (Selectable* s : o.GetComponents<Selectable>())
        if (s->enabled()) return true;
    return false;
}

// The enabled canvas an object lies on, or null.
Canvas* CanvasOf(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

Selectable* ControlOf(GameObject& o) {
    for (Transform* t = &o.transform(); t; t = t->parent())
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

}  // namespace

GameObject* UIEvents::Raycast(const Vector2& point) {
    GameObject* top = nullptr;
    int topOrder = 0;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        if (!TakesHits(o)) return true;
        const RectTransform* rt = o.GetComponent<RectTransform>();
        Canvas* canvas = rt ? CanvasOf(o) : nullptr;
        if (!canvas) return true;
        Canvas* root = canvas->rootCanvas();
        if (root->renderMode == RenderMode::WorldSpace || !rt->screenRect().Contains(point)) return true;
        if (!CanvasGroup::On(o).blocksRaycasts) return true;
        // Later in hierarchy order draws on top: ties go to the later object.
        int order = canvas->sortingCanvas().sortingOrder;
        if (!top || order >= topOrder) {
            top = &o;
            topOrder = order;
        }
        return true;
    });
    return top;
}

Selectable* UIEvents::SelectableAt(const Vector2& point) {
    GameObject* hit = Raycast(point);
    Selectable* control = hit ? ControlOf(*hit) : nullptr;
    return control && control->IsInteractable() ? control : nullptr;
}

Button* UIEvents::ButtonAt(const Vector2& point) { return dynamic_cast<Button*>(SelectableAt(point)); }

bool UIEvents::PointerDown(const Vector2& point) {
    Selectable* control = SelectableAt(point);
    WorldService<PointerState>().pressed.Reset(control);
    if (!control) return false;
    control->OnPointerDown(point);
    return true;
}

bool UIEvents::PointerUp(const Vector2& point) {
    PointerState& state = WorldService<PointerState>();
    Selectable* pressed = state.pressed.Get();
    state.pressed.Reset();
    if (!pressed) return false;
    pressed->OnPointerUp(point);
    if (SelectableAt(point) == pressed) pressed->OnPointerClick(point);
    return true;
}

void UIEvents::PointerMove(const Vector2& point) {
    if (Selectable* pressed = WorldService<PointerState>().pressed.Get()) pressed->OnDrag(point);
}

bool UIEvents::ClickAt(const Vector2& point) {
    if (!PointerDown(point)) return false;
    return PointerUp(point);
}

bool UIEvents::ClickPath(const std::string& path) {
    GameObject* object = GameObject::Find(path);
    if (!object) {
        Log::Error("click on \"" + path + "\": no active object there");
        return false;
    }
    Selectable* control = nullptr;
    for (Selectable* s : object->GetComponents<Selectable>())
        if (s->enabled()) control = control ? control : s;
    if (!control) {
        Log::Error("click on \"" + path + "\": the object has no enabled button or other control");
        return false;
    }
    if (!control->IsInteractable()) {
        Log::Warning("click on \"" + path + "\" refused: the control is not interactable");
        return false;
    }
    const RectTransform* rt = object->GetComponent<RectTransform>();
    const Vector2 point = rt ? rt->screenRect().center() : Vector2(0, 0);
    control->OnPointerDown(point);
    control->OnPointerUp(point);
    control->OnPointerClick(point);
    return true;
}

std::string UIEvents::TextAt(const std::string& path) {
    GameObject* object = GameObject::Find(path);
    if (object) {
        if (const Text* t = object->GetComponent<Text>()) return t->shownText();
    }
    Log::Error("text at \"" + path + "\": " + (object ? "the object has no text" : "no active object there"));
    return {};
}

}  // namespace korveld
