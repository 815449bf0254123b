// The window's comfort keys and habits: F11 toggles full screen (desktop
// size; the UI lays out again from the new size), C walks the driving camera
// through follow, orbit and bonnet views, H shows the list of keys, and the
// game pauses while the window has lost focus (a TimeFreeze hold, released
// when focus comes back). The chosen view only takes over while the game's
// follow camera is driving the camera, so scripted flights always show.
#pragma once

#include "game/services/TimeFreeze.h"

#include <SDL.h>

#include <optional>

namespace korveld::window {

class WindowComfort {
public:
    enum class View { Follow, Orbit, Bonnet };

    explicit WindowComfort(SDL_Window* window) : window_(window) {}

    // True when the event was one of these keys (the caller passes it on anyway).
    bool Handle(const SDL_Event& event);
    // After the World's frame, before drawing: places the camera for the chosen view.
    void PlaceCamera(float realSeconds);
    // Queues the key list on ImGui's frame while it is shown.
    void DrawHelp(int width, int height) const;

    View view() const { return view_; }
    bool paused() const { return focusHold_.has_value(); }

private:
    SDL_Window* window_;
    View view_ = View::Follow;
    float orbitDegrees_ = 0;
    bool help_ = false;
    std::optional<FreezeHold> focusHold_;
};

}  // namespace korveld::window
