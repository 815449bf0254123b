// What the player's keys and pointer do this frame. Edges (down, up) are true
// during exactly one frame: the frame after the event arrived. Held states
// change in that same frame. Between frames the queries answer for the frame
// just run. Events come in through InputSystem (the window, tests, scenarios).
// Screen points are pixels from the bottom-left corner, y up.
#pragma once

#include "engine/base/Math.h"
#include "engine/platform/InputAxis.h"
#include "engine/platform/KeyCode.h"

namespace korveld {

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Buttons 0 (left, and the first touch on a touch screen), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();

    // A controller axis's reading this frame (InputAxis.h), 0 with no controller.
    static float GetAxis(InputAxis axis);

    // The primary pointer: mouse button 0 or the first touch.
    static bool GetPointer() { return GetMouseButton(0); }
    static bool GetPointerDown() { return GetMouseButtonDown(0); }
    static bool GetPointerUp() { return GetMouseButtonUp(0); }
    static Vector2 pointerPosition() { return mousePosition(); }
};

}  // namespace korveld
