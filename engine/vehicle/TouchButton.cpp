/*
 * Tracks whether one on-screen button is held, fires an event on each change and counts presses
 * until a reader takes them.
 */
#include "engine/vehicle/TouchButton.h"

#include "engine/core/SceneManager.h"

namespace korveld {

KORVELD_COMPONENT(TouchButton);

void TouchButton::Press() {
    // Repeated calls during one hold stop here, so a hold counts once and fires onPress once.
    if (pressed_ || !isActiveAndEnabled()) return;
    pressed_ = true;
    ++presses_;
    onPress.Invoke();
}

void TouchButton::Release() {
    if (!pressed_) return;
    pressed_ = false;
    onRelease.Invoke();
}

int TouchButton::TakePresses() {
    // Reading also clears the count, so one reader's call leaves nothing for a second.
    const int n = presses_;
    presses_ = 0;
    return n;
}

TouchButton* TouchButton::Find(TouchRole wanted) {
    if (wanted == TouchRole::None) return nullptr;
    // Hidden buttons count: a scheme may have hidden the one asked for.
    TouchButton* found = nullptr;
    World::Current().scenes().ForEachObject(
        [&](GameObject& o) {
            for (TouchButton* b : o.GetComponents<TouchButton>())
                if (b->role == wanted && b->enabled()) found = b;
            return found == nullptr;
        },
        true);
    return found;
}

}  // namespace korveld
