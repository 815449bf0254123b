// Keyboard and controller navigation of the UI: Tab and Shift-Tab walk the
// controls in reading order (top to bottom, then left to right), arrows move
// to the nearest control in their direction, Enter presses the selected
// control, Escape presses the topmost Back button shown (a Button with
// backAction). Only controls a press could reach count: interactable, on an
// active screen-space canvas and not covered by something else at their
// centre, so a panel shown over others keeps the selection inside it.
// A pointer press ends keyboard selection.
#pragma once

#include "engine/base/Math.h"

#include <vector>

namespace korveld {

class Selectable;

class UINavigation {
public:
    // The selected control, or null (also once it can no longer be reached).
    static Selectable* selected();
    static void Select(Selectable* control);
    static void ClearSelection();

    // Tab: the next (or previous) reachable control; the first when none is selected.
    static Selectable* Next(bool backwards = false);
    // An arrow: the nearest reachable control whose centre lies in that
    // direction (within 45 degrees either side); the first when none is selected.
    static Selectable* Move(const Vector2& direction);
    // Enter: presses the selected control at its centre. False when none.
    static bool Submit();
    // Escape: presses the topmost reachable Back button. False when none is shown.
    static bool Cancel();

    // The reachable controls in reading order.
    static std::vector<Selectable*> Reachable();
};

}  // namespace korveld
