// Turns input events into the per-frame states that Input reports. An event
// is stamped with the frame during (or after) which it arrived and takes
// effect at the start of the next frame, so a key pressed between two frames
// reads as "down" for the whole of the following frame and no other. A press
// and release inside one frame show both edges in the next one.
#pragma once

#include "engine/core/World.h"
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
    // Releases every key and button (the window lost focus).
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

    void LateFrame() override { Sync(); }

private:
    enum class Kind : uint8_t { Key, Button, Move };
    struct Pending {
        int64_t frame;  // frame count when it arrived
        Kind kind;
        int code;  // key code or button
        bool pressed;
        Vector2 position;
    };
    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    struct Switches {
        std::array<bool, kKeys> held{}, down{}, up{};
        std::array<bool, kMouseButtons> buttonHeld{}, buttonDown{}, buttonUp{};
    };

    void Add(Pending p);
    // Applies what arrived before the current frame began.
    void Sync();
    static bool ValidKey(KeyCode key);
    static bool ValidButton(int button);

    std::vector<Pending> pending_;
    Switches state_;
    Vector2 pointer_{0, 0};
    int64_t syncedFrame_ = -1;
};

}  // namespace korveld
