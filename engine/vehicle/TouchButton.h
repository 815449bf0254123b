// TouchButton: an on-screen driving control held down by a finger (or by
// code: the desktop keyboard presses the same buttons). Pressed from pointer
// down until pointer up; a button that goes inactive lets go.
#pragma once

#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace korveld {

enum class TouchRole { None, Race, Brake, Left, Right, Handbrake, Gear };
KORVELD_ENUM_NAMES(TouchRole, {TouchRole::None, "None"}, {TouchRole::Race, "Race"}, {TouchRole::Brake, "Brake"},
                   {TouchRole::Left, "Left"}, {TouchRole::Right, "Right"}, {TouchRole::Handbrake, "Handbrake"},
                   {TouchRole::Gear, "Gear"})

class TouchButton : public Component {
public:
    TouchRole role = TouchRole::None;  // what PlayerCarInput takes it for when not named there

    bool pressed() const { return pressed_; }
    void Press();
    void Release();
    // The UI's pointer events, wired in scene files.
    void OnPointerDown() { Press(); }
    void OnPointerUp() { Release(); }
    // Presses since the last call: a tap between two frames still counts once.
    int TakePresses();

    Event<> onPress;
    Event<> onRelease;

    void OnDisable() override { Release(); }

    // The first enabled button with this role in the loaded scenes, hidden ones included, or null.
    static TouchButton* Find(TouchRole role);

    static void Describe(ComponentType<TouchButton>& t) {
        t.Field("role", &TouchButton::role)
            .Field("onPress", &TouchButton::onPress)
            .Field("onRelease", &TouchButton::onRelease)
            .Operation("Press", &TouchButton::Press)
            .Operation("Release", &TouchButton::Release)
            .Operation("OnPointerDown", &TouchButton::OnPointerDown)
            .Operation("OnPointerUp", &TouchButton::OnPointerUp);
    }

private:
    bool pressed_ = false;
    int presses_ = 0;
};

}  // namespace korveld
