// The step kinds of a scenario, one row each: [SECTION] markers follow the table's order.
// Index: [time] [player input] [calls] [app and device] [test shortcuts] [the table]
#include "ScenarioSteps.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/KeyCode.h"
#include "engine/replay/PlayerInput.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIEvents.h"
#include "engine/vehicle/TouchButton.h"
#include "game/session/GameManager.h"

#include <iostream>

namespace korveld {
namespace {

using nlohmann::json;
using Kind = InputEvent::Kind;

// Matches the exact enum text. An unknown name gives TouchRole::None, and so does the text of None
// itself, so callers can take None as "not a control".
TouchRole RoleOf(const std::string& name) {
    for (auto& [role, text] : KorveldEnumNames(TouchRole{}))
        if (name == text) return role;
    return TouchRole::None;
}

std::string ControlNames() {
    std::string names;
    for (auto& [role, text] : KorveldEnumNames(TouchRole{}))
        if (role != TouchRole::None) names += (names.empty() ? "" : ", ") + std::string(text);
    return names;
}

// [SECTION] time

bool ReadWait(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    // && stops at the first failed check, so the reader keeps the message of the first problem.
    // The other readers chain their checks the same way.
    return r.OnlyKeys(j, where, {"wait"}, "a wait step") && r.Seconds(j["wait"], where + ".wait", s.seconds);
}
void RunWait(ScenarioRun& run, const ScenarioStep& s) { run.RunFor(s.seconds); }

// [SECTION] player input

bool ReadControl(ScenarioReader& r, const json& j, const std::string& where, const char* kind, ScenarioStep& s) {
    // `kind` is both the key to read and the end of the reported place: "press" in steps[3] is
    // reported as steps[3].press. The is_string test must come first, because get<std::string>()
    // throws on any other type.
    const json& v = j[kind];
    if (!v.is_string() || RoleOf(v.get<std::string>()) == TouchRole::None)
        return r.Fail(where + "." + kind, "must name a touch control (" + ControlNames() + "), got " + Described(v));
    // The step keeps the text, not the role; Touch looks the role up again when the step runs.
    s.name = v.get<std::string>();
    return true;
}
bool ReadPress(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    return r.OnlyKeys(j, where, {"press"}, "a press step") && ReadControl(r, j, where, "press", s);
}
bool ReadRelease(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    return r.OnlyKeys(j, where, {"release"}, "a release step") && ReadControl(r, j, where, "release", s);
}
bool ReadHold(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    // Needs must pass before j["for"] is evaluated: operator[] on a const json object must not be
    // given a missing key.
    return r.OnlyKeys(j, where, {"hold", "for"}, "a hold step") && ReadControl(r, j, where, "hold", s) &&
           r.Needs(j, where, "for", "the seconds it is held") && r.Seconds(j["for"], where + ".for", s.seconds);
}
// Sends one touch change and refuses the step when Apply returns false. It prints nothing on
// success, so that press, release and hold can each write their own line.
bool Touch(ScenarioRun& run, const ScenarioStep& s, bool held) {
    if (PlayerInput::Apply(InputEvent::Switch(Kind::Touch, held, static_cast<int>(RoleOf(s.name))))) return true;
    run.Refuse(s, "no touch control \"" + s.name + "\" in the scene");
    return false;
}
void RunPress(ScenarioRun& run, const ScenarioStep& s) {
    if (Touch(run, s, true)) std::cout << "press " << s.name << "\n";
}
void RunRelease(ScenarioRun& run, const ScenarioStep& s) {
    if (Touch(run, s, false)) std::cout << "release " << s.name << "\n";
}
// Press, frames, release, in that order: {"for": 2} runs two seconds of frames between the two
// touches. A refused press ends the step before any time passes.
void RunHold(ScenarioRun& run, const ScenarioStep& s) {
    if (!Touch(run, s, true)) return;
    std::cout << "hold " << s.name << " for " << s.seconds << " s\n";
    run.RunFor(s.seconds);
    Touch(run, s, false);
}

// Shared by keyDown and keyUp: `kind` is the one key allowed, the value read and the name used in
// messages. A name that KeyCodeFromName maps to None is rejected here, so RunKey can convert it
// again without a check.
bool ReadKey(ScenarioReader& r, const json& j, const std::string& where, const char* kind, ScenarioStep& s) {
    if (!r.OnlyKeys(j, where, {kind}, std::string("a ") + kind + " step")) return false;
    const json& v = j[kind];
    if (!v.is_string() || KeyCodeFromName(v.get<std::string>()) == KeyCode::None)
        return r.Fail(where + "." + kind, "must name a key (W, Space, LeftArrow, ...), got " + Described(v));
    s.name = v.get<std::string>();
    return true;
}
bool ReadKeyDown(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    return ReadKey(r, j, where, "keyDown", s);
}
bool ReadKeyUp(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    return ReadKey(r, j, where, "keyUp", s);
}
// Only the one change is sent. A keyDown step has no release of its own, unlike hold, so the
// scenario needs a keyUp step to send it.
void RunKey(const ScenarioStep& s, bool down) {
    PlayerInput::Apply(InputEvent::Key(static_cast<int>(KeyCodeFromName(s.name)), down));
    std::cout << (down ? "key down " : "key up ") << s.name << "\n";
}
void RunKeyDown(ScenarioRun&, const ScenarioStep& s) { RunKey(s, true); }
void RunKeyUp(ScenarioRun&, const ScenarioStep& s) { RunKey(s, false); }

bool ReadTap(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    // The final false refuses an empty path.
    return r.OnlyKeys(j, where, {"tap"}, "a tap step") && r.String(j["tap"], where + ".tap", s.name, false);
}
// A finger on the element's centre: whatever lies on top there takes it.
bool TapAt(const std::string& path) {
    // No point means no event at all is sent, and the tap counts as not taken.
    const std::optional<Vector2> point = UIEvents::PressPoint(path);
    if (!point) return false;
    PlayerInput::Apply(InputEvent::Pointer(Kind::PointerMove, *point));
    PlayerInput::Apply(InputEvent::Pointer(Kind::PointerDown, *point));
    // Move, down and up go to the same point, in the order a real tap has. Only the result of the
    // up event decides whether the tap was taken.
    return PlayerInput::Apply(InputEvent::Pointer(Kind::PointerUp, *point));
}
void RunTap(ScenarioRun& run, const ScenarioStep& s) {
    // Reported with Fail rather than Refuse, so the message sets what was expected beside what was
    // found.
    if (!TapAt(s.name)) return run.Fail(s, "a control at " + s.name + " that takes the tap", "none (see the log)");
    std::cout << "tap " << s.name << "\n";
}

bool ReadType(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    // The text may be empty but the path may not. With empty text the step still focuses the field
    // and ends the edit.
    return r.OnlyKeys(j, where, {"type", "into"}, "a type step") &&
           r.Needs(j, where, "into", "the path of the input field") && r.String(j["type"], where + ".type", s.typed) &&
           r.String(j["into"], where + ".into", s.name, false);
}
void RunType(ScenarioRun& run, const ScenarioStep& s) {
    GameObject* object = GameObject::Find(s.name);
    InputField* field = object ? object->GetComponent<InputField>() : nullptr;
    // The order matters: the field must exist before the tap is sent, and isFocused() is only
    // meaningful after it. A tap taken by something lying over the field passes TapAt but fails
    // the focus test.
    if (!field || !TapAt(s.name) || !field->isFocused())
        return run.Fail(s, "an input field at " + s.name + " that takes typing",
                        field ? "it did not take the focus" : "none");
    // One character at a time, as the window's text input delivers them.
    for (size_t i = 0; i < s.typed.size();) {
        // The lead byte of a UTF-8 character gives its length, tested from the highest range down.
        // For "é" (C3 A9) the lead 0xC3 is below 0xE0 but not below 0xC0, so n is 2 and both bytes
        // go out in one event.
        size_t n = 1;
        const auto lead = static_cast<unsigned char>(s.typed[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        // substr stops at the end of the string, so a character cut short there is sent as the
        // bytes that remain.
        PlayerInput::Apply(InputEvent::Of(Kind::Text, s.typed.substr(i, n)));
        i += n;
    }
    PlayerInput::Apply(InputEvent::Of(Kind::EndEdit));
    std::cout << "type \"" << s.typed << "\" into " << s.name << "\n";
}

// [SECTION] calls

bool ReadCall(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    if (!r.OnlyKeys(j, where, {"call", "target", "arg"}, "a call step")) return false;
    if (!r.String(j["call"], where + ".call", s.name, false)) return false;
    // "target" and "arg" are optional, so each is looked up only after contains() has found it.
    if (j.contains("target") && !r.String(j["target"], where + ".target", s.target, false)) return false;
    if (j.contains("arg")) s.arg = j["arg"];
    std::string problem;
    // Checking the call while reading reports a bad name or argument at its place in the file,
    // instead of in the middle of a run. A null pointer stands for a call without an argument.
    if (!Registry::Global().CheckCall(s.name, s.arg ? &*s.arg : nullptr, problem))
        return r.Fail(where + ".call", problem);
    return true;
}
// The object a call goes to: the one at the path, or, when that one lacks the
// call's component, another active object of that name that has it (a
// manager kept across scenes beside the copy that the next scene brought).
GameObject* CallTarget(const std::string& target, const std::string& call) {
    GameObject* first = GameObject::Find(target);
    CallName name;
    std::string problem;
    // A call that does not parse, or whose type is not registered, leaves `type` null; the first
    // object is then returned without a search.
    const TypeInfo* type = CallName::Parse(call, name, problem) ? Registry::Global().Find(name.type) : nullptr;
    if (!first || !type || first->GetComponentByName(name.type)) return first;
    GameObject* found = nullptr;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        // Compares the object's own name, so this search serves targets given as plain names
        // rather than paths. The first match ends the walk.
        if (o.name == target && o.activeInHierarchy() && o.GetComponentByName(name.type)) {
            found = &o;
            return false;
        }
        return true;
    });
    // With no better object the first one is returned, and Registry::Call decides whether the call
    // succeeds.
    return found ? found : first;
}
// The target is looked up when the step runs, since earlier steps may have changed the scene. No
// object and a failed call are refused with different messages.
void RunCall(ScenarioRun& run, const ScenarioStep& s) {
    GameObject* object = CallTarget(s.target, s.name);
    if (!object) return run.Refuse(s, "no active object \"" + s.target + "\" takes the call");
    if (!Registry::Global().Call(*object, s.name, s.arg ? &*s.arg : nullptr))
        return run.Refuse(s, "the call on \"" + s.target + "\" failed (see the log)");
    std::cout << "call " << s.name << "\n";
}

// [SECTION] app and device

bool ReadNetwork(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    if (!r.OnlyKeys(j, where, {"network"}, "a network step")) return false;
    const json& v = j["network"];
    if (!v.is_string() || (v != "on" && v != "off" && v != "system"))
        return r.Fail(where + ".network", "must be \"on\", \"off\" or \"system\", got " + Described(v));
    s.name = v.get<std::string>();
    return true;
}
void RunNetwork(ScenarioRun& run, const ScenarioStep& s) {
    PlayerInput::Apply(InputEvent::Of(Kind::Network, s.name));
    // Remembered for RunRelaunch, which hands it to the host. Without it a relaunched game would
    // start with the network of the launch settings.
    run.network = s.name;
    std::cout << "network " << s.name << "\n";
}

bool ReadBackground(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    if (!r.OnlyKeys(j, where, {"background"}, "a background step")) return false;
    const json& v = j["background"];
    // Only a JSON boolean passes; 1 or "true" is an error.
    if (!v.is_boolean())
        return r.Fail(where + ".background",
                      "must be true (the app goes to the background) or false (it comes back), got " + Described(v));
    s.on = v.get<bool>();
    return true;
}
void RunBackground(ScenarioRun&, const ScenarioStep& s) {
    PlayerInput::Apply(InputEvent::Switch(Kind::Background, s.on));
    std::cout << (s.on ? "to the background" : "back from the background") << "\n";
}

bool ReadRelaunch(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    if (!r.OnlyKeys(j, where, {"relaunch"}, "a relaunch step")) return false;
    const json& v = j["relaunch"];
    // True leaves the name empty, which the host reads as its first scene. False falls through to
    // the next test and fails there, as it is not a string.
    if (v.is_boolean() && v.get<bool>()) return true;  // at the scenario's first scene
    if (!v.is_string() || v.get<std::string>().empty())
        return r.Fail(where + ".relaunch", "must be true or the name of the scene to start at, got " + Described(v));
    s.name = v.get<std::string>();
    return true;
}
void RunRelaunch(ScenarioRun& run, const ScenarioStep& s) {
    std::string problem;
    // The host may replace its world here, so pointers to game objects must not be kept across
    // this call. run.world() asks the host again each time.
    if (!run.host.Relaunch(s.name, run.network, problem)) return run.Refuse(s, problem);
    std::cout << "relaunch" << (s.name.empty() ? "" : " at " + s.name) << "\n";
}

// [SECTION] test shortcuts

// Places the player's truck at an object, at rest: a shortcut for tests that
// need the truck somewhere; the autopilot never uses it.
bool ReadTeleport(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    return r.OnlyKeys(j, where, {"teleport"}, "a teleport step") &&
           r.String(j["teleport"], where + ".teleport", s.name, false);
}
void RunTeleport(ScenarioRun& run, const ScenarioStep& s) {
    GameManager* gm = GameManager::Instance();
    GameObject* truck = gm ? gm->vehicleObj.Get() : nullptr;
    if (!truck) return run.Refuse(s, "no truck: the teleport needs a level running");
    GameObject* place = FindObjectAnyState(s.name);
    if (!place) return run.Refuse(s, "no object \"" + s.name + "\" to place the truck at");
    // Both values are copied before the truck moves, so a place that is a child of the truck still
    // gives its old pose.
    const Vector3 at = place->transform().position();
    const Quaternion facing = place->transform().rotation();
    truck->transform().SetPosition(at);
    truck->transform().SetRotation(facing);
    // The body is moved along with the transform so the two agree, and its velocities are cleared
    // or the truck would arrive with its old speed and spin. A truck without a Rigidbody only has
    // its transform set.
    if (auto* body = truck->GetComponent<Rigidbody>()) {
        body->MovePosition(at);
        body->MoveRotation(facing);
        body->SetVelocity(Vector3(0, 0, 0));
        body->SetAngularVelocity(Vector3(0, 0, 0));
    }
    std::cout << "teleport to " << s.name << "\n";
}

// [SECTION] the table

const std::vector<StepKind> kKinds = {
    {"wait", ReadWait, RunWait},
    {"press", ReadPress, RunPress},
    {"release", ReadRelease, RunRelease},
    {"hold", ReadHold, RunHold},
    {"keyDown", ReadKeyDown, RunKeyDown},
    {"keyUp", ReadKeyUp, RunKeyUp},
    {"tap", ReadTap, RunTap},
    {"type", ReadType, RunType},
    {"call", ReadCall, RunCall},
    {"network", ReadNetwork, RunNetwork},
    {"background", ReadBackground, RunBackground},
    {"relaunch", ReadRelaunch, RunRelaunch},
    {"teleport", ReadTeleport, RunTeleport},
    {"expect", ReadExpect, RunExpect},
    {"until", ReadUntil, RunUntil},
};

}  // namespace

const std::vector<StepKind>& StepKinds() { return kKinds; }

// The match is exact, and an unknown name gives null. The pointer stays valid because the table
// never changes, so steps can hold it. The table is filled during static initialisation, so other
// files' static initialisers must not rely on it.
const StepKind* FindStepKind(std::string_view name) {
    for (const StepKind& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

// A plain name matches an object at any depth. A path must start at a root object:
// "Canvas/Panel/Text" is split into the root "Canvas" and "Panel/Text", which Transform::Find
// looks up below it.
GameObject* FindObjectAnyState(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    GameObject* found = nullptr;
    World::Current().scenes().ForEachObject(
        [&](GameObject& o) {
            GameObject* match = nullptr;
            if (slash == std::string::npos) {
                if (o.name == path) match = &o;
            } else if (o.transform().parent() == nullptr && o.name == first) {
                if (Transform* t = o.transform().Find(path.substr(slash + 1))) match = &t->gameObject();
            }
            // The first match is kept until an active one replaces it. With inactive A, inactive B
            // and active C, A is held past B, then C takes its place and ends the walk. If none is
            // active, A is returned.
            if (match && (!found || (!found->activeInHierarchy() && match->activeInHierarchy()))) found = match;
            return !(found && found->activeInHierarchy());
        },
        true);
    return found;
}

// Builds a step in code without a reader, so its value is not checked. `written` gets the same
// JSON that a file would hold.
ScenarioStep ScenarioStep::Wait(double seconds) {
    ScenarioStep s;
    s.kind = FindStepKind("wait");
    s.seconds = seconds;
    s.written = {{"wait", seconds}};
    return s;
}

ScenarioStep ScenarioStep::Press(std::string control) {
    ScenarioStep s;
    s.kind = FindStepKind("press");
    // Copied before the move below, which leaves `control` unspecified. The name is not checked
    // here, so a wrong one only shows when the step runs.
    s.written = {{"press", control}};
    s.name = std::move(control);
    return s;
}

// Skips the CheckCall that ReadCall makes, and sets neither target nor argument; a bad call is
// found only when RunCall makes it.
ScenarioStep ScenarioStep::Call(std::string call) {
    ScenarioStep s;
    s.kind = FindStepKind("call");
    s.written = {{"call", call}};
    s.name = std::move(call);
    return s;
}

}  // namespace korveld
