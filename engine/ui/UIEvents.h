// Pointer input for the UI: which element is under a screen point, and
// pressing, releasing and clicking there, as the window and the headless
// runner do; clicking a control by its object path, as tests and scenarios do.
//
// The element hit is the topmost one that takes pointer hits (a graphic with
// raycastTarget, or a control) on an active screen-space canvas, inside its
// rectangle and not under a canvas group that lets pointers through. Topmost
// means the highest canvas sortingOrder, then the latest in hierarchy order
// (drawn last). The control it belongs to is on it or its nearest parent with
// one; a control that is not interactable still covers what lies beneath.
// Screen points are pixels from the bottom-left corner, y up.
#pragma once

#include "engine/base/Math.h"

#include <optional>
#include <string>

namespace korveld {

class Button;
class GameObject;
class Selectable;

class UIEvents {
public:
    // The topmost element under the point, or null.
    static GameObject* Raycast(const Vector2& screenPoint);
    // The interactable control that a press at the point reaches, or null.
    static Selectable* SelectableAt(const Vector2& screenPoint);
    static Button* ButtonAt(const Vector2& screenPoint);

    // A press reaches the control under the point; the release goes to the
    // pressed control and clicks it when released over it. True when a control took it.
    static bool PointerDown(const Vector2& screenPoint);
    static bool PointerUp(const Vector2& screenPoint);
    // Drags the pressed control, and sends pointer enter and exit to the
    // PointerListeners of the elements the pointer leaves and reaches.
    static void PointerMove(const Vector2& screenPoint);
    // The element the pointer was last seen over, or null.
    static GameObject* Hovered();
    // Press and release at one point.
    static bool ClickAt(const Vector2& screenPoint);
    // Presses and releases at the centre of the active object at the path, as a
    // finger would: the press goes to whatever lies on top there. False with a
    // log line naming the reason when no control took it or something else did.
    static bool PressPath(const std::string& path);
    // Where PressPath would press, after the same checks; empty (with the log line) when it would fail.
    static std::optional<Vector2> PressPoint(const std::string& path);

    // Presses, releases and clicks, at its rectangle's centre, the control on the
    // active object at "Canvas/Panel/Button" (or a unique name), whatever covers it. False with a log line
    // naming the reason when there is no such object or control, or it is not interactable.
    static bool ClickPath(const std::string& path);
    // The text the player reads on the Text at that path ("" with an error when none).
    static std::string TextAt(const std::string& path);
};

}  // namespace korveld
