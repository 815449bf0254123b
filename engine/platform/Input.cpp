#include "engine/platform/Input.h"

#include "engine/platform/InputSystem.h"

namespace korveld {

bool Input::GetKey(KeyCode key) { return InputSystem::Get().Held(key); }
bool Input::GetKeyDown(KeyCode key) { return InputSystem::Get().Down(key); }
bool Input::GetKeyUp(KeyCode key) { return InputSystem::Get().Up(key); }
bool Input::anyKey() { return InputSystem::Get().AnyHeld(); }
bool Input::anyKeyDown() { return InputSystem::Get().AnyDown(); }
bool Input::GetMouseButton(int button) { return InputSystem::Get().ButtonHeld(button); }
bool Input::GetMouseButtonDown(int button) { return InputSystem::Get().ButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return InputSystem::Get().ButtonUp(button); }
Vector2 Input::mousePosition() { return InputSystem::Get().pointerPosition(); }

}  // namespace korveld
