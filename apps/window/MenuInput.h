// The window's input for menus and for a game controller, beside the raw
// keys and pointer that InputBridge passes on:
//   - typing: SDL text input (UTF-8) goes to the focused input field,
//     Backspace removes a character, Enter ends the edit; keys typed into a
//     field do not also drive or navigate;
//   - keyboard navigation: Tab / Shift-Tab walk the buttons, arrows move the
//     selection once there is one, Enter presses it, Escape presses the Back
//     button shown; left and right on a selected slider move its value. While a level runs, Tab stays the level's own
//     key and arrows drive until a selection is made with Enter;
//   - a pointer press ends keyboard selection and ends editing a field it
//     did not press;
//   - a game controller (SDL's controller API): the d-pad moves the
//     selection, A presses, B and Back press Back, Start presses Enter; the
//     right trigger, the left trigger and the left stick drive as W, S and
//     A / D do.
#pragma once

#include "engine/platform/InputAxis.h"

#include <SDL.h>

#include <map>

namespace korveld::window {

class MenuInput {
public:
    MenuInput();
    ~MenuInput();
    MenuInput(const MenuInput&) = delete;
    MenuInput& operator=(const MenuInput&) = delete;

    // The drawable height in pixels, for flipping y; updated on resize.
    void SetHeight(int height) { height_ = height; }
    // True when the event was used here and must not reach InputBridge.
    bool Handle(const SDL_Event& event);

private:
    bool Key(const SDL_KeyboardEvent& key);
    void ControllerButton(const SDL_ControllerButtonEvent& button);
    void ControllerAxis(const SDL_ControllerAxisEvent& axis);
    // Hands the game an axis reading when it differs from the one last handed on.
    void Drive(InputAxis axis, float value);

    int height_ = 0;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::map<InputAxis, float> driving_;  // the reading last handed on, per axis
};

}  // namespace korveld::window
