// Selectable: the base of UI controls the player presses (buttons, sliders,
// input fields). A control takes input only while it is interactable, enabled,
// on an active object, and no canvas group above it forbids interaction.
// Pointer positions are screen pixels from the bottom-left corner.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace korveld {

class Selectable : public Component {
public:
    bool interactable = true;

    bool IsInteractable() const;
    void SetInteractable(bool value) { interactable = value; }

    // Sent by UIEvents: pressed on it, released after pressing on it, a press
    // and release on it, and pointer moves while pressed on it.
    virtual void OnPointerDown(const Vector2& /*screenPoint*/) {}
    virtual void OnPointerUp(const Vector2& /*screenPoint*/) {}
    virtual void OnPointerClick(const Vector2& /*screenPoint*/) {}
    virtual void OnDrag(const Vector2& /*screenPoint*/) {}

    template <class T>
    static void DescribeInherited(ComponentType<T>& t) {
        t.Field("interactable", &Selectable::interactable).Operation("SetInteractable", &Selectable::SetInteractable);
    }
};

}  // namespace korveld
