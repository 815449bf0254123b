// Turns SDL keyboard, mouse and window events into engine input: keys to
// InputSystem, mouse buttons to InputSystem and to the UI (UIEvents), window
// size changes to Screen. SDL's y grows downward; the engine's screen points
// are pixels from the bottom-left corner.
#pragma once

#include "engine/platform/KeyCode.h"

#include <SDL.h>

namespace korveld::window {

// KeyCode::None for keys the game does not know.
KeyCode KeyFromSdl(SDL_Keycode key);

class InputBridge {
public:
    // The drawable height in pixels, for flipping y; updated on resize.
    void SetHeight(int height) { height_ = height; }
    // Passes one event on; returns true when it was a quit request.
    bool Handle(const SDL_Event& event);

private:
    int height_ = 0;
};

}  // namespace korveld::window
