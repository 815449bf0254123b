/*
 * Tracks whether the button is held, so that repeated presses raise only one event.
 */
#include "engine/ui/Button.h"

namespace korveld {

KORVELD_COMPONENT(Button);

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

bool Button::Press() {
    if (pressed_) return true;
    if (!IsInteractable()) return false;
    pressed_ = true;
    onPointerDown.Invoke();
    return true;
}

void Button::Release() {
    // Interactability is not checked here, so a button locked while held still sends its release.
    if (!pressed_) return;
    pressed_ = false;
    onPointerUp.Invoke();
}

}  // namespace korveld
