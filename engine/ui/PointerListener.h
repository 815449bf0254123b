// PointerListener: the base of components that react to the pointer over a
// UI element without being a control (hover effects). UIEvents sends enter
// and exit as the element under the pointer changes, and down and up for
// presses on it; a listener hears the events of its own object and of the
// elements below it, as hovering a button's label hovers the button.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace korveld {

class PointerListener : public Component {
public:
    virtual void OnPointerEnter(const Vector2& /*screenPoint*/) {}
    virtual void OnPointerExit(const Vector2& /*screenPoint*/) {}
    virtual void OnPointerDown(const Vector2& /*screenPoint*/) {}
    virtual void OnPointerUp(const Vector2& /*screenPoint*/) {}
};

}  // namespace korveld
