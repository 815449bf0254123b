/*
 * Finds the element under a screen point and turns presses, moves and releases there into calls on
 * controls and PointerListeners. Raycast does the hit test, SelectableAt climbs from the hit to
 * its control, and the pointer calls build on both. PointerDown stores the control it reached in
 * the world's PointerState, PointerMove drags it and PointerUp takes it out again, so a release
 * needs an earlier press. The path-based calls find an object first, then go through the same hit
 * test, except ClickPath, which calls the control directly.
 */
#include "engine/ui/UIEvents.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace korveld {
namespace {

// The control a pointer went down on, until it comes up.
struct PointerState : Service {
    Ref<Selectable> pressed;
    // Replaced in PointerMove alone, so a press or release without a move leaves it as it was.
    Ref<GameObject> hovered;
};

// The listeners on an element and its parents, nearest first.
std::vector<Ref<PointerListener>> ListenersOf(GameObject* o) {
    // Collected in full before any listener is called, so a handler that changes parents does not
    // alter who hears the current event.
    std::vector<Ref<PointerListener>> out;
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        for (PointerListener* l : t->gameObject().GetComponents<PointerListener>())
            if (l->isActiveAndEnabled()) out.emplace_back(l);
    return out;
}

template <class F>
void Tell(GameObject* o, F&& call) {
    // Each Ref is tested right before its call, since an earlier listener may have removed a later
    // one.
    for (const Ref<PointerListener>& l : ListenersOf(o))
        if (l) call(*l);
}

// Looks at this object alone, not its parents, and ignores IsInteractable: a greyed-out control
// still stops the pointer.
bool TakesHits(const GameObject& o) {
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->raycastTarget && g->enabled()) return true;
    for (Selectable* s : o.GetComponents<Selectable>())
        if (s->enabled()) return true;
    return false;
}

// The enabled canvas an object lies on, or null.
Canvas* CanvasOf(const GameObject& o) {
    // A disabled canvas is passed over and the climb goes on, so the object can still belong to an
    // enabled canvas further up.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

// Disabled controls are skipped in favour of an outer one, but a control that is not interactable
// is returned. SelectableAt then answers null instead of handing the press to a parent control.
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
        // The render mode is read from the root canvas, while the order below comes from
        // sortingCanvas(), which may be a nested one.
        if (root->renderMode == RenderMode::WorldSpace || !rt->screenRect().Contains(point)) return true;
        if (!CanvasGroup::On(o).blocksRaycasts) return true;
        // Later in hierarchy order draws on top: ties go to the later object.
        int order = canvas->sortingCanvas().sortingOrder;
        // With orders 0, 5, 5 in walking order, the second object replaces the first and the third
        // replaces the second, because the test is >= and not >.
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
    // Listeners hear the press first, even where no control lies. The control is looked up
    // afterwards with a second hit test, so it reflects anything they showed, hid or moved.
    Tell(Raycast(point), [&](PointerListener& l) { l.OnPointerDown(point); });
    Selectable* control = SelectableAt(point);
    // A press that finds no control stores null, which also drops a press that was never released.
    WorldService<PointerState>().pressed.Reset(control);
    if (!control) return false;
    control->OnPointerDown(point);
    return true;
}

bool UIEvents::PointerUp(const Vector2& point) {
    Tell(Raycast(point), [&](PointerListener& l) { l.OnPointerUp(point); });
    PointerState& state = WorldService<PointerState>();
    Selectable* pressed = state.pressed.Get();
    // Cleared before the control's handlers run, so a handler that starts a new press does not
    // have it wiped on return.
    state.pressed.Reset();
    if (!pressed) return false;
    pressed->OnPointerUp(point);
    // The hit test is repeated after OnPointerUp: dragging off the control, or its becoming
    // covered or not interactable meanwhile, gives a release without a click. The result is still
    // true.
    if (SelectableAt(point) == pressed) pressed->OnPointerClick(point);
    return true;
}

void UIEvents::PointerMove(const Vector2& point) {
    PointerState& state = WorldService<PointerState>();
    // The drag goes to the pressed control wherever the pointer is now, and comes before the hover
    // test so that moves within one element drag too.
    if (Selectable* pressed = state.pressed.Get()) pressed->OnDrag(point);
    GameObject* now = Raycast(point);
    GameObject* before = state.hovered.Get();
    if (now == before) return;
    // Listeners above both elements stay hovered and hear nothing.
    std::vector<Ref<PointerListener>> left = ListenersOf(before), reached = ListenersOf(now);
    auto contains = [](const std::vector<Ref<PointerListener>>& list, const Ref<PointerListener>& l) {
        for (const auto& x : list)
            if (x == l) return true;
        return false;
    };
    // Stored before the exits and enters are sent, so a handler that asks Hovered() gets the new
    // element. Exits all go out before the first enter.
    state.hovered.Reset(now);
    for (const auto& l : left)
        if (l && !contains(reached, l)) l->OnPointerExit(point);
    for (const auto& l : reached)
        if (l && !contains(left, l)) l->OnPointerEnter(point);
}

GameObject* UIEvents::Hovered() { return WorldService<PointerState>().hovered.Get(); }

std::optional<Vector2> UIEvents::PressPoint(const std::string& path) {
    GameObject* object = GameObject::Find(path);
    const RectTransform* rt = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rt) {
        Log::Error("press on \"" + path + "\": " + (object ? "the object is no UI element" : "no active object there"));
        return std::nullopt;
    }
    const Vector2 point = rt->screenRect().center();
    Selectable* control = SelectableAt(point);
    if (!control) {
        // Asked again without the control filter, only to name in the log what covers the point.
        GameObject* top = Raycast(point);
        Log::Error("press on \"" + path + "\": no control takes a press there" +
                   (top ? " (on top: \"" + top->name + "\")" : ""));
        return std::nullopt;
    }
    const Transform& own = control->transform();
    // Either direction of kinship passes: a path to a label inside a button accepts the button,
    // and a path to a panel accepts a control within it.
    if (!own.IsChildOf(object->transform()) && !object->transform().IsChildOf(own)) {
        Log::Error("press on \"" + path + "\": \"" + control->gameObject().name + "\" lies on top of it");
        return std::nullopt;
    }
    return point;
}

bool UIEvents::PressPath(const std::string& path) {
    const std::optional<Vector2> point = PressPoint(path);
    if (!point) return false;
    // Moves first so listeners get their enter before the press, as with a real pointer; ClickAt
    // leaves this out.
    PointerMove(*point);
    PointerDown(*point);
    return PointerUp(*point);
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
    // Keeps the first enabled control; later ones on the same object are ignored.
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
    // Called directly, without PointerState or the hit test, so PointerListeners hear nothing and
    // a press in progress is left alone.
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
