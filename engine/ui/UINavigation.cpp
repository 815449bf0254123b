/*
 * Keeps one selected control per world and moves that selection among the controls a pointer press
 * could reach. Reachability is worked out afresh through UIEvents::SelectableAt on each call, so
 * nothing has to be told when panels open or close. Next steps through the sorted list, Move
 * scores it by direction, and Submit and Cancel press at a control's centre through the ordinary
 * pointer path.
 */
#include "engine/ui/UINavigation.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvents.h"

#include <algorithm>
#include <cmath>

namespace korveld {
namespace {

struct NavigationState : Service {
    Ref<Selectable> selected;
};

Vector2 Centre(const Selectable& s) {
    const RectTransform* rt = s.gameObject().GetComponent<RectTransform>();
    return rt ? rt->screenRect().center() : Vector2(0, 0);
}

bool Reaches(Selectable& s) {
    if (!s.isActiveAndEnabled() || !s.IsInteractable() || !s.gameObject().GetComponent<RectTransform>()) return false;
    // The hit test must come back to this same control. A label on top of a button passes, since
    // the hit climbs to the button; a panel covering the centre fails. Each call walks the scene's
    // objects, so Reachable costs one walk per candidate.
    return UIEvents::SelectableAt(Centre(s)) == &s;
}

}  // namespace

std::vector<Selectable*> UINavigation::Reachable() {
    std::vector<Selectable*> out;
    if (!World::CurrentOrNull()) return out;
    for (Selectable* s : FindObjectsOfType<Selectable>())
        if (Reaches(*s)) out.push_back(s);
    // Reading order: rows from the top (y grows upward), then left to right;
    // centres within a few pixels of each other share a row.
    std::stable_sort(out.begin(), out.end(), [](Selectable* a, Selectable* b) {
        const Vector2 pa = Centre(*a), pb = Centre(*b);
        if (std::abs(pa.y - pb.y) > 4) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return out;
}

Selectable* UINavigation::selected() {
    NavigationState* state = FindWorldService<NavigationState>();
    Selectable* s = state ? state->selected.Get() : nullptr;
    // An unreachable selection reads as null but stays stored, so it returns once the panel
    // covering it closes.
    return s && Reaches(*s) ? s : nullptr;
}

void UINavigation::Select(Selectable* control) { WorldService<NavigationState>().selected.Reset(control); }
void UINavigation::ClearSelection() { Select(nullptr); }

Selectable* UINavigation::Next(bool backwards) {
    std::vector<Selectable*> all = Reachable();
    if (all.empty()) {
        ClearSelection();
        return nullptr;
    }
    Selectable* current = selected();
    auto it = std::find(all.begin(), all.end(), current);
    size_t index;
    // A null or unlisted selection is not found, so Tab starts at the first control and Shift-Tab
    // at the last.
    if (it == all.end())
        index = backwards ? all.size() - 1 : 0;
    else {
        const size_t at = static_cast<size_t>(it - all.begin());
        // The size is added before subtracting because the index is unsigned: of 3 controls,
        // stepping back from 0 gives (0 + 3 - 1) % 3 = 2.
        index = backwards ? (at + all.size() - 1) % all.size() : (at + 1) % all.size();
    }
    Select(all[index]);
    return all[index];
}

Selectable* UINavigation::Move(const Vector2& direction) {
    Selectable* current = selected();
    if (!current) return Next();
    const Vector2 from = Centre(*current);
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction has no heading to normalise, so the selection stays.
    if (len <= 0) return current;
    const Vector2 dir(direction.x / len, direction.y / len);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Reachable()) {
        if (s == current) continue;
        const Vector2 d = Centre(*s) - from;
        const float along = d.x * dir.x + d.y * dir.y;
        // The length of the part of d at right angles to dir, whichever side it falls on.
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        if (along <= 0 || across > along) continue;  // outside the 45-degree cone
        // Straight ahead beats a nearer control off to the side.
        const float score = along + 2 * across;
        // Moving right, a control at offset (100, 40) scores 100 + 80 = 180 and loses to one at
        // (150, 0) with 150. On equal scores the earlier in reading order stays.
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (best) Select(best);
    return best ? best : current;
}

bool UINavigation::Submit() {
    Selectable* s = selected();
    if (!s) return false;
    const Vector2 point = Centre(*s);
    // Goes through the pointer calls rather than straight to the control, so PointerListeners hear
    // it as well.
    UIEvents::PointerDown(point);
    UIEvents::PointerUp(point);
    return true;
}

bool UINavigation::Cancel() {
    Button* back = nullptr;
    // FindObjectsOfType walks in hierarchy order: the last reachable one draws on top.
    for (Selectable* s : Reachable())
        if (auto* b = dynamic_cast<Button*>(s); b && b->backAction) back = b;
    if (!back) return false;
    const Vector2 point = Centre(*back);
    UIEvents::PointerDown(point);
    UIEvents::PointerUp(point);
    return true;
}

}  // namespace korveld
