/*
 * Answers each query by forwarding it to the InputSystem service, which first settles the events
 * due for the current frame and then reads its tables. No state is kept here. A key or button
 * outside the valid range reads as false, and such an axis as 0.
 */
#include "engine/platform/Input.h"

#include "engine/platform/InputSystem.h"

namespace korveld {

bool Input::GetKey(KeyCode key) { return WorldService<InputSystem>().Held(key); }
bool Input::GetKeyDown(KeyCode key) { return WorldService<InputSystem>().Down(key); }
bool Input::GetKeyUp(KeyCode key) { return WorldService<InputSystem>().Up(key); }
bool Input::anyKey() { return WorldService<InputSystem>().AnyHeld(); }
bool Input::anyKeyDown() { return WorldService<InputSystem>().AnyDown(); }
bool Input::GetMouseButton(int button) { return WorldService<InputSystem>().ButtonHeld(button); }
bool Input::GetMouseButtonDown(int button) { return WorldService<InputSystem>().ButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return WorldService<InputSystem>().ButtonUp(button); }
float Input::GetAxis(InputAxis axis) { return WorldService<InputSystem>().Axis(axis); }
Vector2 Input::mousePosition() { return WorldService<InputSystem>().pointerPosition(); }

}  // namespace korveld
