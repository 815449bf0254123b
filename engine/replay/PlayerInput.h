// The player's input as the game receives it, one event at a time: keys,
// pointer presses and moves, typing into the focused field, keyboard and
// controller navigation of the menus, touch controls held and let go, a
// controller's stick and triggers, the
// network switched, a full-screen advert closed, the app sent to the
// background. The window, the headless runner and a replay all hand their
// input to PlayerInput::Apply, so a recording made in one plays the same in
// the others.
//
// Apply stamps the event with the world's frame count (the frames already
// run): it takes effect in the next frame, and a replay applies it before
// that same frame. While an InputRecorder is a service of the world, every
// applied event is also recorded.
#pragma once

#include "engine/base/Math.h"
#include "engine/platform/InputAxis.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace korveld {

struct InputEvent {
    enum class Kind {
        KeyDown,      // code: KeyCode
        KeyUp,        // code: KeyCode
        PointerDown,  // code: button (0 left/first touch, 1 right, 2 middle); position
        PointerUp,    // code: button; position
        PointerMove,  // position
        ReleaseAll,   // every key and button let go (focus lost)
        Focus,        // on: the window has the focus
        Text,         // text: UTF-8 typed into the focused input field
        Backspace,    // the focused field loses its last character
        EndEdit,      // the focused field stops editing
        Navigate,     // text: "next", "previous", "submit", "cancel", "clear"; or a move by `position`
        Touch,        // code: TouchRole; on: held
        Network,      // text: "on", "off", "system"
        CloseAd,      // the full-screen advert on show is closed
        Background,   // on: the app goes to the background; off: it comes back
        Axis,         // code: InputAxis; position.x: its reading
    };
    Kind kind = Kind::KeyDown;
    int code = 0;
    bool on = false;
    Vector2 position{0, 0};  // screen pixels from the bottom-left corner, y up
    std::string text;

    static InputEvent Key(int key, bool down);
    static InputEvent Pointer(Kind kind, const Vector2& at, int button = 0);
    static InputEvent Of(Kind kind, std::string text = {});
    static InputEvent Switch(Kind kind, bool on, int code = 0);
    static InputEvent OfAxis(InputAxis axis, float value);
};

// One event as it is kept in a recording: {"keyDown": "W"}, {"pointerDown": [x, y], "button": 0},
// {"axis": "Steer", "value": -0.5}, ...
nlohmann::json ToJson(const InputEvent& event);
// False with `problem` naming the field when the value is not an event.
bool FromJson(const nlohmann::json& j, InputEvent& event, std::string& problem);

class PlayerInput {
public:
    // Hands one event to the current world. The result is what the window
    // needs to route the rest of its input: a navigation "submit" that pressed
    // a control, a "cancel" that found a Back button, a pointer press a
    // control took, a touch control that exists, a network setting known.
    static bool Apply(const InputEvent& event);
};

}  // namespace korveld
