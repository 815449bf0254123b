/*
 * Turns player input events into JSON and back, and carries them out on the current world. ToJson
 * and FromJson share one table of kind names, so what one writes the other finds again, while
 * FromJson also checks ranges and names before it accepts a value. PlayerInput::Apply is the step
 * that changes the game: it notes the event in the recorder, if there is one, then passes it by
 * kind to the input system, the UI, the focused field, a touch button, the network setting, the
 * advert runtime or the world. An event's code, on, position and text mean different things from
 * kind to kind, so the writer, the reader and Apply must agree on them.
 */
#include "engine/replay/PlayerInput.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/Reachability.h"
#include "engine/replay/InputRecorder.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/UINavigation.h"
#include "engine/vehicle/TouchButton.h"

namespace korveld {
namespace {

using nlohmann::json;
using Kind = InputEvent::Kind;

// The names a recording uses, one per kind.
constexpr std::pair<Kind, const char*> kNames[] = {
    {Kind::KeyDown, "keyDown"},
    {Kind::KeyUp, "keyUp"},
    {Kind::PointerDown, "pointerDown"},
    {Kind::PointerUp, "pointerUp"},
    {Kind::PointerMove, "pointerMove"},
    {Kind::ReleaseAll, "releaseAll"},
    {Kind::Focus, "focus"},
    {Kind::Text, "text"},
    {Kind::Backspace, "backspace"},
    {Kind::EndEdit, "endEdit"},
    {Kind::Navigate, "navigate"},
    {Kind::Touch, "touch"},
    {Kind::Network, "network"},
    {Kind::CloseAd, "closeAd"},
    {Kind::Background, "background"},
    {Kind::Axis, "axis"},
};

// A linear search is enough for so short a table. The "?" is reached only by a kind that kNames
// lacks, so a new kind needs its row there too, or FromJson could not find it.
const char* NameOf(Kind kind) {
    for (auto& [k, name] : kNames)
        if (k == kind) return name;
    return "?";
}

const char* KeyName(int code) {
    for (auto& [key, name] : KorveldEnumNames(KeyCode{}))
        if (static_cast<int>(key) == code) return name;
    return "None";
}

// A code that matches no role comes out as "None", which FromJson refuses, so such an event can be
// written but not read back.
const char* RoleName(int code) {
    for (auto& [role, name] : KorveldEnumNames(TouchRole{}))
        if (static_cast<int>(role) == code) return name;
    return "None";
}

const char* AxisName(int code) {
    for (auto& [axis, name] : KorveldEnumNames(InputAxis{}))
        if (static_cast<int>(axis) == code) return name;
    return "None";
}

// Leaves out untouched unless j is exactly two numbers. The size is tested before the elements are
// indexed.
bool Point(const json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = Vector2(j[0].get<float>(), j[1].get<float>());
    return true;
}

// A move on a selected slider shifts its value a tenth of the way; otherwise the selection moves.
bool Steer(const Vector2& dir) {
    // Only a sideways move is taken by the slider. An up or down move has dir.x of 0 and goes on
    // to UINavigation, so the player can still leave the slider.
    if (auto* slider = dynamic_cast<Slider*>(UINavigation::selected()); slider && dir.x != 0) {
        // On a slider from 0 to 10 standing at 4, a dir.x of 1 asks for 4 + 1 * 0.1 * 10 = 5, and
        // a dir.x of -0.5 asks for 3.5.
        slider->SetValue(slider->value() + dir.x * 0.1f * (slider->maxValue() - slider->minValue()));
        return true;
    }
    return UINavigation::Move(dir) != nullptr;
}

// Carries out a Navigate event: the five words are tried first, and other text, normally the empty
// text of a directional move, falls through to Steer with the event's position. The result tells
// whether something was selected, pressed or found, except that "clear" reports true whatever was
// selected before.
bool Navigate(const InputEvent& e) {
    if (e.text == "next") return UINavigation::Next() != nullptr;
    if (e.text == "previous") return UINavigation::Next(true) != nullptr;
    if (e.text == "submit") return UINavigation::Submit();
    if (e.text == "cancel") return UINavigation::Cancel();
    if (e.text == "clear") {
        UINavigation::ClearSelection();
        return true;
    }
    return Steer(e.position);
}

}  // namespace

InputEvent InputEvent::Key(int key, bool down) {
    InputEvent e;
    e.kind = down ? Kind::KeyDown : Kind::KeyUp;
    e.code = key;
    return e;
}

// Meant for the three pointer kinds. The kind is not checked here, and for a PointerMove the
// button is carried along but neither written to JSON nor looked at by Apply.
InputEvent InputEvent::Pointer(Kind kind, const Vector2& at, int button) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.code = button;
    return e;
}

InputEvent InputEvent::Of(Kind kind, std::string text) {
    InputEvent e;
    e.kind = kind;
    e.text = std::move(text);
    return e;
}

// Serves the kinds that carry a flag. The code matters for Touch, where it is the role, and stays
// 0 for Focus and Background.
InputEvent InputEvent::Switch(Kind kind, bool on, int code) {
    InputEvent e;
    e.kind = kind;
    e.on = on;
    e.code = code;
    return e;
}

// An axis has no field of its own: the reading travels in position.x, where ToJson and Apply look
// for it, and y stays 0.
InputEvent InputEvent::OfAxis(InputAxis axis, float value) {
    InputEvent e;
    e.kind = Kind::Axis;
    e.code = static_cast<int>(axis);
    e.position = Vector2(value, 0);
    return e;
}

// Relies on how nlohmann::json reads nested braces: a list made up of pairs that start with a
// string becomes an object, while {x, y} holds two numbers and stays an array. The extra keys
// "button", "held" and "value" are the ones FromJson looks up by the same names.
json ToJson(const InputEvent& e) {
    const char* name = NameOf(e.kind);
    switch (e.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: return {{name, KeyName(e.code)}};
        case Kind::PointerDown:
        case Kind::PointerUp: return {{name, {e.position.x, e.position.y}}, {"button", e.code}};
        case Kind::PointerMove: return {{name, {e.position.x, e.position.y}}};
        case Kind::Focus:
        case Kind::Background: return {{name, e.on}};
        case Kind::Touch: return {{name, RoleName(e.code)}, {"held", e.on}};
        case Kind::Axis: return {{name, AxisName(e.code)}, {"value", e.position.x}};
        case Kind::Text:
        case Kind::Network: return {{name, e.text}};
        case Kind::Navigate:
            // Empty text marks a move by direction, so the position is written in its place. Apply
            // makes the same distinction.
            if (e.text.empty()) return {{name, {e.position.x, e.position.y}}};
            return {{name, e.text}};
        case Kind::ReleaseAll:
        case Kind::Backspace:
        case Kind::EndEdit:
        case Kind::CloseAd: return {{name, true}};
    }
    // Reached only by a kind outside the enum. The result is a null value, which FromJson refuses
    // because it is not an object.
    return {};
}

// Tries the names in the order of kNames and decides by the first one present, so {"keyDown": "W",
// "text": "a"} is read as a key press and the rest is ignored. After a failure e may already be
// reset or partly filled, so callers must use it only when the result is true.
bool FromJson(const json& j, InputEvent& e, std::string& problem) {
    if (!j.is_object() || j.empty()) {
        problem = "an input event must be an object such as {\"keyDown\": \"W\"}";
        return false;
    }
    // Plain names, not a structured binding: clang 14 cannot capture one in the lambda below.
    for (const auto& named : kNames) {
        const Kind kind = named.first;
        const char* const name = named.second;
        if (!j.contains(name)) continue;
        const json& v = j[name];
        // Clears whatever the caller's event held before. The touch and axis cases also depend on
        // this, since they take a code still at 0 to mean that no name matched.
        e = InputEvent{};
        e.kind = kind;
        auto fail = [&](const std::string& what) {
            problem = std::string(name) + ": " + what + ", got " + v.dump();
            return false;
        };
        switch (kind) {
            case Kind::KeyDown:
            case Kind::KeyUp: {
                // A value that is no text is turned into None, so a wrong type and an unknown name
                // end in the same refusal.
                const KeyCode key = v.is_string() ? KeyCodeFromName(v.get<std::string>()) : KeyCode::None;
                if (key == KeyCode::None) return fail("must name a key");
                e.code = static_cast<int>(key);
                return true;
            }
            case Kind::PointerDown:
            case Kind::PointerUp:
            case Kind::PointerMove: {
                if (!Point(v, e.position)) return fail("must be a screen point [x, y]");
                if (kind == Kind::PointerMove) return true;
                // A missing button counts as 0. The type is tested before get<int>, which would
                // throw on a text, and a fraction such as 1.5 is refused because it is not an
                // integer.
                const json button = j.value("button", json(0));
                if (!button.is_number_integer() || button.get<int>() < 0 ||
                    button.get<int>() >= InputSystem::kMouseButtons) {
                    problem = std::string(name) + ": button must be 0, 1 or 2, got " + button.dump();
                    return false;
                }
                e.code = button.get<int>();
                return true;
            }
            case Kind::Focus:
            case Kind::Background:
                if (!v.is_boolean()) return fail("must be true or false");
                e.on = v.get<bool>();
                return true;
            case Kind::Touch: {
                // None is passed over, so the text "None" leaves the code at 0 and is refused like
                // an unknown name.
                for (auto& [role, roleName] : KorveldEnumNames(TouchRole{}))
                    if (role != TouchRole::None && v.is_string() && v.get<std::string>() == roleName)
                        e.code = static_cast<int>(role);
                if (e.code == 0) return fail("must name a touch control");
                // There is no default for held: when it is missing, the null put in its place
                // fails the boolean test and the message ends in "got null".
                const json held = j.value("held", json(nullptr));
                if (!held.is_boolean()) {
                    problem = "touch: held must be true or false, got " + held.dump();
                    return false;
                }
                e.on = held.get<bool>();
                return true;
            }
            case Kind::Axis: {
                for (auto& [axis, axisName] : KorveldEnumNames(InputAxis{}))
                    if (axis != InputAxis::None && v.is_string() && v.get<std::string>() == axisName)
                        e.code = static_cast<int>(axis);
                if (e.code == 0) return fail("must name an axis (Steer, Throttle or Brake)");
                const InputAxis axis = static_cast<InputAxis>(e.code);
                const json value = j.value("value", json(nullptr));
                // The comparisons are negated so that a NaN, for which both are false, is refused
                // as well. The limits belong to the axis: -0.5 passes where AxisMin is -1 and
                // fails where it is 0.
                if (!value.is_number() || !(value.get<double>() >= AxisMin(axis)) ||
                    !(value.get<double>() <= AxisMax(axis))) {
                    problem = std::string("axis: value must be a number from ") + (AxisMin(axis) < 0 ? "-1" : "0") +
                              " to 1, got " + value.dump();
                    return false;
                }
                e.position.x = value.get<float>();
                return true;
            }
            case Kind::Text:
            case Kind::Network:
                if (!v.is_string()) return fail("must be a text");
                e.text = v.get<std::string>();
                return true;
            case Kind::Navigate:
                // An unknown word is not refused at once: it goes on to Point, which fails because
                // a text is no array, and so reaches the common message. For an array the text
                // stays empty, which marks a move.
                if (v.is_string()) {
                    e.text = v.get<std::string>();
                    if (e.text == "next" || e.text == "previous" || e.text == "submit" || e.text == "cancel" ||
                        e.text == "clear")
                        return true;
                }
                if (Point(v, e.position)) return true;
                return fail("must be next, previous, submit, cancel, clear or a direction [x, y]");
            case Kind::ReleaseAll:
            case Kind::Backspace:
            case Kind::EndEdit:
            // The value is not looked at. The presence of the name is the whole event, so
            // {"closeAd": false} closes the advert just as true does.
            case Kind::CloseAd: return true;
        }
    }
    problem = "an input event names none of its kinds: " + j.dump();
    return false;
}

// Records the event before carrying it out, so one that ends in false, such as typing with no
// field focused, is kept too. FindService may give null, and then nothing is recorded.
bool PlayerInput::Apply(const InputEvent& e) {
    World& world = World::Current();
    if (InputRecorder* recorder = world.FindService<InputRecorder>()) recorder->Add(world.clock().frameCount, e);
    InputSystem& input = world.Service<InputSystem>();
    switch (e.kind) {
        case Kind::KeyDown: input.KeyDown(static_cast<KeyCode>(e.code)); return true;
        case Kind::KeyUp: input.KeyUp(static_cast<KeyCode>(e.code)); return true;
        case Kind::PointerDown:
            // The input system hears of the press before the UI does, whichever button it is. Only
            // button 0 is offered to the UI, so a press with button 1 returns false though the
            // input system has it.
            input.PointerDown(e.position, e.code);
            return e.code == 0 && UIEvents::PointerDown(e.position);
        case Kind::PointerUp:
            input.PointerUp(e.position, e.code);
            return e.code == 0 && UIEvents::PointerUp(e.position);
        case Kind::PointerMove:
            input.PointerMove(e.position);
            UIEvents::PointerMove(e.position);
            return true;
        case Kind::ReleaseAll: input.ReleaseAll(); return true;
        case Kind::Focus: Application::SetFocused(e.on); return true;
        case Kind::Text:
        case Kind::Backspace:
        case Kind::EndEdit: {
            // Without a focused field the typing is dropped and the caller is told so by false.
            InputField* field = InputField::Focused();
            if (!field) return false;
            if (e.kind == Kind::Text)
                field->AppendText(e.text);
            else if (e.kind == Kind::Backspace)
                field->Backspace();
            else
                field->DeactivateInputField();
            return true;
        }
        case Kind::Navigate: return Navigate(e);
        case Kind::Touch: {
            TouchButton* button = TouchButton::Find(static_cast<TouchRole>(e.code));
            if (!button) return false;
            e.on ? button->Press() : button->Release();
            return true;
        }
        case Kind::Network: return Reachability::ApplySetting(e.text);
        case Kind::CloseAd: {
            AdSdkRuntime* ads = world.FindService<AdSdkRuntime>();
            // Closes nothing unless a full-screen advert is showing, so a CloseAd that comes too
            // late returns false and has no effect.
            if (!ads || !ads->screen().fullScreen) return false;
            ads->CloseFullScreen();
            return true;
        }
        case Kind::Background: world.SetApplicationPaused(e.on); return true;
        case Kind::Axis: input.SetAxis(static_cast<InputAxis>(e.code), e.position.x); return true;
    }
    return false;
}

}  // namespace korveld
