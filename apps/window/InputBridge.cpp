/*
 * Translates SDL events into InputEvents and applies them to PlayerInput one at a time, keeping no
 * record of what is held down. Keys and buttons without an engine counterpart are dropped.
 * SetHeight has to be called before pointer events arrive, because the y flip depends on it.
 */
#include "apps/window/InputBridge.h"

#include "engine/replay/PlayerInput.h"

namespace korveld::window {
namespace {

// SDL numbers the buttons left 1, middle 2, right 3; the engine left 0, right 1, middle 2.
int EngineButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // Marks buttons the engine has no number for; Handle drops their events.
        default: return -1;
    }
}

}  // namespace

KeyCode KeyFromSdl(SDL_Keycode key) {
    // The three ranges are mapped by offset, which holds only while KeyCode keeps its letters,
    // digits and function keys consecutive and in this order. SDLK_c lies 2 after SDLK_a, so it
    // becomes KeyCode::A + 2.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

bool InputBridge::Handle(const SDL_Event& event) {
    // Flips y to count from the bottom: with height_ at 720, an SDL y of 20 becomes 700.
    auto point = [this](int x, int y) { return Vector2(static_cast<float>(x), static_cast<float>(height_ - y)); };
    switch (event.type) {
        case SDL_QUIT: return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;  // a held key is one press to the engine
            KeyCode key = KeyFromSdl(event.key.keysym.sym);
            if (key == KeyCode::None) break;
            PlayerInput::Apply(InputEvent::Key(static_cast<int>(key), event.type == SDL_KEYDOWN));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = EngineButton(event.button.button);
            if (button < 0) break;
            const Vector2 p = point(event.button.x, event.button.y);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            PlayerInput::Apply(
                InputEvent::Pointer(down ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp, p, button));
            break;
        }
        case SDL_MOUSEMOTION: {
            PlayerInput::Apply(
                InputEvent::Pointer(InputEvent::Kind::PointerMove, point(event.motion.x, event.motion.y)));
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Key and button releases that happen while another window has the focus may not
                // be delivered here, so everything held is let go now; otherwise a key could stay
                // down after the player returns. The release is applied before the engine is told
                // that focus is gone.
                PlayerInput::Apply(InputEvent::Of(InputEvent::Kind::ReleaseAll));
                PlayerInput::Apply(InputEvent::Switch(InputEvent::Kind::Focus, false));
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                PlayerInput::Apply(InputEvent::Switch(InputEvent::Kind::Focus, true));
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                // Closing the window counts as a quit request, the same as SDL_QUIT.
                return true;
            }
            break;
        default: break;
    }
    return false;
}

}  // namespace korveld::window
