// Button: runs its onClick list when clicked, and reports presses and releases
// for buttons that act while held (the on-screen pedals and steering). A click
// or press is refused while the button cannot be interacted with.
#pragma once

#include "engine/base/Event.h"
#include "engine/ui/Selectable.h"

namespace korveld {

class Button : public Selectable {
public:
    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;
    bool backAction = false;  // Escape (a controller's B) presses it when it is the topmost such button shown

    // Runs onClick when interactable; true when it ran.
    bool Click();
    // Held-button state: Press raises onPointerDown (once until released),
    // Release raises onPointerUp when the button was pressed.
    bool Press();
    void Release();
    bool isPressed() const { return pressed_; }

    void OnPointerDown(const Vector2&) override { Press(); }
    void OnPointerUp(const Vector2&) override { Release(); }
    void OnPointerClick(const Vector2&) override { Click(); }
    // A hidden button is no longer held; no release is sent, as the hand that
    // held it is not what hid it.
    void OnDisable() override { pressed_ = false; }

    static void Describe(ComponentType<Button>& t) {
        t.Field("onClick", &Button::onClick)
            .Field("onPointerDown", &Button::onPointerDown)
            .Field("onPointerUp", &Button::onPointerUp)
            .Field("backAction", &Button::backAction)
            .Operation("Click", &Button::Click)
            .Operation("Press", &Button::Press)
            .Operation("Release", &Button::Release);
    }

private:
    bool pressed_ = false;
};

}  // namespace korveld
