/*
 * Queues events with the frame they arrived in and turns them into held states, one-frame edges,
 * axis readings and a pointer position. Keys, buttons and axes are checked before they are queued
 * through Add. The queries first call Sync, which does its work once per frame count and applies
 * the events stamped before the current frame. Queue order matters, since each edge is judged
 * against the held state left by the event before it.
 */
#include "engine/platform/InputSystem.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korveld {

// Guards the array indexes: held, down and up have kKeys entries, and entry 0, None, is not a key.
bool InputSystem::ValidKey(KeyCode key) {
    return key != KeyCode::None && static_cast<int>(key) > 0 && static_cast<int>(key) < kKeys;
}
bool InputSystem::ValidButton(int button) { return button >= 0 && button < kMouseButtons; }
bool InputSystem::ValidAxis(InputAxis axis) {
    return axis != InputAxis::None && static_cast<int>(axis) > 0 && static_cast<int>(axis) < kAxes;
}

void InputSystem::Add(Pending p) {
    Sync();  // the current frame's state is settled before anything newer queues up
    // Replaces the 0 the callers pass. Stamped 10, an event stays queued through frame 10 and is
    // applied by the first Sync of a later frame.
    p.frame = World::Current().clock().frameCount;
    pending_.push_back(p);
}

void InputSystem::KeyDown(KeyCode key) {
    if (!ValidKey(key)) {
        Log::Error("input: key down for key code " + std::to_string(static_cast<int>(key)) + " ignored: not a key");
        return;
    }
    Add({0, Kind::Key, static_cast<int>(key), true, {}});
}

void InputSystem::KeyUp(KeyCode key) {
    if (!ValidKey(key)) {
        Log::Error("input: key up for key code " + std::to_string(static_cast<int>(key)) + " ignored: not a key");
        return;
    }
    Add({0, Kind::Key, static_cast<int>(key), false, {}});
}

void InputSystem::PointerDown(const Vector2& position, int button) {
    if (!ValidButton(button)) {
        Log::Error("input: pointer button " + std::to_string(button) + " ignored: buttons are 0 to 2");
        return;
    }
    Add({0, Kind::Button, button, true, position});
}

void InputSystem::PointerUp(const Vector2& position, int button) {
    if (!ValidButton(button)) {
        Log::Error("input: pointer button " + std::to_string(button) + " ignored: buttons are 0 to 2");
        return;
    }
    Add({0, Kind::Button, button, false, position});
}

void InputSystem::PointerMove(const Vector2& position) { Add({0, Kind::Move, 0, false, position}); }

void InputSystem::SetAxis(InputAxis axis, float value) {
    // NaN has to be stopped here, because clamp would let it through into the axis state.
    if (!ValidAxis(axis) || !std::isfinite(value)) {
        Log::Error("input: axis " + std::to_string(static_cast<int>(axis)) +
                   " reading ignored: not an axis or not a number");
        return;
    }
    // The reading travels in position.x, where Sync picks it up. A Steer of -1.5 is kept as -1, a
    // Throttle of -0.5 as 0.
    Add({0, Kind::Axis, static_cast<int>(axis), false, {std::clamp(value, AxisMin(axis), AxisMax(axis)), 0}});
}

void InputSystem::ReleaseAll() {
    Sync();
    // Works out what will be held once the queue is applied: a key pressed this frame is not in
    // held yet but still needs a release. Copies are used so that the real states change through
    // Sync.
    std::array<bool, kKeys> keys = state_.held;
    std::array<bool, kMouseButtons> buttons = state_.buttonHeld;
    for (const Pending& p : pending_) {
        if (p.kind == Kind::Key) keys[p.code] = p.pressed;
        if (p.kind == Kind::Button) buttons[p.code] = p.pressed;
    }
    for (int k = 0; k < kKeys; ++k)
        if (keys[k]) KeyUp(static_cast<KeyCode>(k));
    for (int b = 0; b < kMouseButtons; ++b)
        if (buttons[b]) PointerUp(pointer_, b);
    // Starts at 1 because 0 is InputAxis::None, which SetAxis would log as an error.
    for (int a = 1; a < kAxes; ++a) SetAxis(static_cast<InputAxis>(a), 0.0f);
}

void InputSystem::Sync() {
    const int64_t frame = World::Current().clock().frameCount;
    // Further calls in the same frame leave the edges alone, so its readers get the same answers.
    if (frame == syncedFrame_) return;
    syncedFrame_ = frame;
    state_.down.fill(false);
    state_.up.fill(false);
    state_.buttonDown.fill(false);
    state_.buttonUp.fill(false);
    // Events not yet due are moved to the front in their order, and the resize cuts off the rest;
    // kept cannot pass i, so no unread event is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        if (p.frame >= frame) {
            pending_[kept++] = p;
            continue;
        }
        // Only events of the frame just before count as edges now; older ones
        // (their frame went by unobserved) change the held states alone.
        const bool edge = p.frame == frame - 1;
        switch (p.kind) {
            case Kind::Key:
                // A repeated press of a held key gives no second edge. For a press and release in
                // one frame, the press sets down and held, then the release finds held set, sets
                // up and clears held.
                if (edge && p.pressed && !state_.held[p.code]) state_.down[p.code] = true;
                if (edge && !p.pressed && state_.held[p.code]) state_.up[p.code] = true;
                state_.held[p.code] = p.pressed;
                break;
            case Kind::Button:
                if (edge && p.pressed && !state_.buttonHeld[p.code]) state_.buttonDown[p.code] = true;
                if (edge && !p.pressed && state_.buttonHeld[p.code]) state_.buttonUp[p.code] = true;
                state_.buttonHeld[p.code] = p.pressed;
                pointer_ = p.position;
                break;
            case Kind::Move: pointer_ = p.position; break;
            case Kind::Axis: axes_[p.code] = p.position.x; break;
        }
    }
    pending_.resize(kept);
}

bool InputSystem::Held(KeyCode key) {
    Sync();
    return ValidKey(key) && state_.held[static_cast<int>(key)];
}
bool InputSystem::Down(KeyCode key) {
    Sync();
    return ValidKey(key) && state_.down[static_cast<int>(key)];
}
bool InputSystem::Up(KeyCode key) {
    Sync();
    return ValidKey(key) && state_.up[static_cast<int>(key)];
}
// Mouse buttons count here as well as keys.
bool InputSystem::AnyHeld() {
    Sync();
    return std::any_of(state_.held.begin(), state_.held.end(), [](bool b) { return b; }) ||
           std::any_of(state_.buttonHeld.begin(), state_.buttonHeld.end(), [](bool b) { return b; });
}
bool InputSystem::AnyDown() {
    Sync();
    return std::any_of(state_.down.begin(), state_.down.end(), [](bool b) { return b; }) ||
           std::any_of(state_.buttonDown.begin(), state_.buttonDown.end(), [](bool b) { return b; });
}
bool InputSystem::ButtonHeld(int button) {
    Sync();
    return ValidButton(button) && state_.buttonHeld[button];
}
bool InputSystem::ButtonDown(int button) {
    Sync();
    return ValidButton(button) && state_.buttonDown[button];
}
bool InputSystem::ButtonUp(int button) {
    Sync();
    return ValidButton(button) && state_.buttonUp[button];
}
float InputSystem::Axis(InputAxis axis) {
    Sync();
    return ValidAxis(axis) ? axes_[static_cast<int>(axis)] : 0.0f;
}
Vector2 InputSystem::pointerPosition() {
    Sync();
    return pointer_;
}

}  // namespace korveld
