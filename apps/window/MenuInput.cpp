/*
 * Turns SDL keyboard, mouse and controller events into PlayerInput events for menus, text fields
 * and driving axes. Handle sorts each event by type and answers true when it is used up; the
 * window loop then skips InputBridge, so false is how a key is left for it. Keys go to a focused
 * InputField first, and otherwise whether a level is running decides if they work the menu. Key
 * and ControllerButton send navigation, while ControllerAxis goes through Drive, which remembers
 * in driving_ what it last sent for an axis.
 */
#include "apps/window/MenuInput.h"

#include "engine/base/Log.h"
#include "engine/replay/PlayerInput.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/UINavigation.h"
#include "game/session/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korveld::window {
namespace {

bool InLevel() { return GameManager::Instance() != nullptr; }

// An arrow on a selected slider moves its value a tenth of the way (left and
// right, or down and up); otherwise it moves the selection.
// Every change goes through PlayerInput, so a recording holds it.
void Steer(const Vector2& dir) {
    // The direction travels in the event's position; Nav sends the same kind of event with a word
    // instead.
    InputEvent move = InputEvent::Of(InputEvent::Kind::Navigate);
    move.position = dir;
    PlayerInput::Apply(move);
}
bool Nav(const char* what) { return PlayerInput::Apply(InputEvent::Of(InputEvent::Kind::Navigate, what)); }
void Next(bool backwards) { Nav(backwards ? "previous" : "next"); }
void SubmitOrNext() {
    // A submit that reports false moves the selection on, so the press still does something.
    if (!Nav("submit")) Nav("next");
}

// A stick or trigger is handed on in hundredths of its travel, so the small
// wobble of a held stick neither floods a recording nor changes the steering.
constexpr float kAxisStep = 0.01f;

}  // namespace

MenuInput::MenuInput() { SDL_StartTextInput(); }

MenuInput::~MenuInput() {
    SDL_StopTextInput();
    // Controllers unplugged earlier were closed and erased from the map, so none is closed twice.
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

bool MenuInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_TEXTINPUT:
            if (InputField::Focused()) {
                PlayerInput::Apply(InputEvent::Of(InputEvent::Kind::Text, event.text.text));
                return true;
            }
            return false;
        case SDL_KEYDOWN: return Key(event.key);
        case SDL_MOUSEBUTTONDOWN: {
            Nav("clear");
            if (InputField* field = InputField::Focused()) {
                // SDL counts y down from the top and the UI up from the bottom: at height 720, a
                // press at y 100 becomes 620.
                const Vector2 p(static_cast<float>(event.button.x), static_cast<float>(height_ - event.button.y));
                if (UIEvents::SelectableAt(p) != field) PlayerInput::Apply(InputEvent::Of(InputEvent::Kind::EndEdit));
            }
            // The press is not used up, so it can end an edit and still reach InputBridge.
            return false;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
                // On arrival SDL gives a device index, on removal an instance id; keying by
                // instance id lets the removal find its entry.
                controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                Log::Info(std::string("window: controller \"") + (SDL_GameControllerName(c) ?: "?") + "\" connected");
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(event.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                // Without this an unplugged controller would leave its last throttle or steering
                // value applied.
                for (InputAxis axis : {InputAxis::Steer, InputAxis::Throttle, InputAxis::Brake}) Drive(axis, 0.0f);
            }
            return true;
        case SDL_WINDOWEVENT:
            // Losing the focus centres every axis (InputBridge releases all), so the
            // next reading is handed on even when the stick has not moved since.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) driving_.clear();
            return false;
        case SDL_CONTROLLERBUTTONDOWN: ControllerButton(event.cbutton); return true;
        case SDL_CONTROLLERAXISMOTION: ControllerAxis(event.caxis); return true;
        default: return false;
    }
}

bool MenuInput::Key(const SDL_KeyboardEvent& key) {
    if (InputField::Focused()) {
        if (key.keysym.sym == SDLK_BACKSPACE) PlayerInput::Apply(InputEvent::Of(InputEvent::Kind::Backspace));
        if (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER || key.keysym.sym == SDLK_ESCAPE ||
            key.keysym.sym == SDLK_TAB)
            PlayerInput::Apply(InputEvent::Of(InputEvent::Kind::EndEdit));
        // The edit ends before the selection moves, so Tab leaves the field first.
        if (key.keysym.sym == SDLK_TAB) Next((key.keysym.mod & KMOD_SHIFT) != 0);
        return true;  // typing never drives
    }
    const bool level = InLevel();
    switch (key.keysym.sym) {
        case SDLK_TAB:
            if (level) return false;
            Next((key.keysym.mod & KMOD_SHIFT) != 0);
            return true;
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_RIGHT: {
            // While driving, arrows are menu keys only if something is selected; otherwise
            // InputBridge gets them.
            if (level && !UINavigation::selected()) return false;
            const Vector2 dir = key.keysym.sym == SDLK_UP     ? Vector2(0, 1)
                                : key.keysym.sym == SDLK_DOWN ? Vector2(0, -1)
                                : key.keysym.sym == SDLK_LEFT ? Vector2(-1, 0)
                                                              : Vector2(1, 0);
            Steer(dir);
            return true;
        }
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Repeats of a held key are swallowed, so one press submits once; arrows do accept
            // repeats.
            if (key.repeat) return true;
            SubmitOrNext();
            return true;
        case SDLK_ESCAPE:
            if (key.repeat) return true;
            // In a level, an Escape that cancels nothing is passed on; outside one it stops here.
            return Nav("cancel") || !level;
        default: return false;
    }
}

void MenuInput::ControllerButton(const SDL_ControllerButtonEvent& button) {
    switch (button.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Steer({0, 1}); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Steer({0, -1}); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Steer({-1, 0}); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Steer({1, 0}); break;
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: SubmitOrNext(); break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: Nav("cancel"); break;
        default: break;
    }
}

void MenuInput::Drive(InputAxis axis, float value) {
    // 0.537 becomes 0.54, and a following 0.542 also rounds to 0.54 and is not sent. Equal steps
    // come from the same product, so the exact comparison below holds.
    const float stepped = std::round(std::clamp(value, AxisMin(axis), AxisMax(axis)) / kAxisStep) * kAxisStep;
    auto [it, added] = driving_.try_emplace(axis, 0.0f);
    if (!added && it->second == stepped) return;
    // An axis first seen at rest sends nothing, but its entry stays at zero for later comparisons.
    if (added && stepped == 0.0f) return;
    it->second = stepped;
    PlayerInput::Apply(InputEvent::OfAxis(axis, stepped));
}

// The left stick steers and the triggers work the pedals in proportion;
// PlayerCarInput keeps the dead zone.
void MenuInput::ControllerAxis(const SDL_ControllerAxisEvent& axis) {
    // SDL's lowest reading, -32768, lands just below -1; the clamp in Drive brings it into the
    // axis's range.
    const float v = static_cast<float>(axis.value) / 32767.0f;
    switch (axis.axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Drive(InputAxis::Throttle, v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Drive(InputAxis::Brake, v); break;
        case SDL_CONTROLLER_AXIS_LEFTX: Drive(InputAxis::Steer, v); break;
        default: break;
    }
}

}  // namespace korveld::window
