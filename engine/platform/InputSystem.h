// Turns input events into the per-frame states that Input reports. An event
// is stamped with the frame during (or after) which it arrived and takes
// effect at the start of the next frame, so a key pressed between two frames
// reads as "down" for the whole of the following frame and no other. A press
// and release inside one frame show both edges in the next one.
#pragma once

#include "engine/core/World.h"
#include "engine/platform/InputAxis.h"
#include "engine/platform/KeyCode.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korveld {

class InputSystem : public WorldSystem {
public:
    static constexpr int kMouseButtons = 3;

    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Pressing, releasing and moving a pointer, at a screen point.
    void PointerDown(const Vector2& position, int button = 0);
    void PointerUp(const Vector2& position, int button = 0);
    void PointerMove(const Vector2& position);
    // A controller axis now reads `value` (kept within the axis's range); it
    // holds that reading until the next one.
    void SetAxis(InputAxis axis, float value);
    // Releases every key and button and centres every axis (the window lost focus).
    void ReleaseAll();

    // Queries behind Input, for the current frame.
    bool Held(KeyCode key);
    bool Down(KeyCode key);
    bool Up(KeyCode key);
    bool AnyHeld();
    bool AnyDown();
    bool ButtonHeld(int button);
    bool ButtonDown(int button);
    bool ButtonUp(int button);
    Vector2 pointerPosition();
    float Axis(InputAxis axis);

    void LateFrame() override { Sync(); }

private:
    enum class Kind : uint8_t { Key, Button, Move, Axis };
    struct Pending {
        int64_t frame;  // frame count when it arrived
        Kind kind;
        int code;  // key code, button or axis
        bool pressed;
        Vector2 position;  // x: an axis's reading
    };
    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    static constexpr int kAxes = static_cast<int>(InputAxis::Count);
    struct Switches {
        std::array<bool, kKeys> held{}, down{}, up{};
        std::array<bool, kMouseButtons> buttonHeld{}, buttonDown{}, buttonUp{};
    };

    void Add(Pending p);
    // Applies what arrived before the current frame began.
    void Sync();
    static bool ValidKey(KeyCode key);
    static bool ValidButton(int button);
    static bool ValidAxis(InputAxis axis);

    std::vector<Pending> pending_;
    Switches state_;
    Vector2 pointer_{0, 0};
    std::array<float, kAxes> axes_{};
    int64_t syncedFrame_ = -1;
};

}  // namespace korveld
