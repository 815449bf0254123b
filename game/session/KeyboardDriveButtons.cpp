/*
 * Each update turns key edges into presses and releases of the on-screen drive buttons, two keys
 * to a button.
 */
#include "game/session/KeyboardDriveButtons.h"

#include "engine/platform/Input.h"

namespace korveld {

KORVELD_COMPONENT(KeyboardDriveButtons);

namespace {
// Acts on down and up edges, so a held key sends one Press; an unset button is skipped.
void Follow(const Ref<TouchButton>& button, KeyCode a, KeyCode b) {
    if (!button) return;
    if (Input::GetKeyDown(a) || Input::GetKeyDown(b)) button->Press();
    if (Input::GetKeyUp(a) || Input::GetKeyUp(b)) button->Release();
}
}  // namespace

void KeyboardDriveButtons::Update() {
    Follow(raceButton, KeyCode::W, KeyCode::UpArrow);
    Follow(brakeButton, KeyCode::S, KeyCode::DownArrow);
    Follow(leftButton, KeyCode::A, KeyCode::LeftArrow);
    Follow(rightButton, KeyCode::D, KeyCode::RightArrow);
}

}  // namespace korveld
