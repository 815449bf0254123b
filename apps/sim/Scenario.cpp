// Index: [reading a file] [running]
#include "Scenario.h"

#include "engine/base/JsonFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Reachability.h"
#include "engine/telemetry/EventStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvents.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TouchButton.h"
#include "game/autopilot/Autopilot.h"
#include "game/data/Data_Container.h"
#include "game/menus/CoinsUpdater.h"
#include "game/session/GameManager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace korveld {

namespace {

TouchRole RoleOf(const std::string& name) {
    for (auto& [role, text] : KorveldEnumNames(TouchRole{}))
        if (name == text) return role;
    return TouchRole::None;
}

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

using nlohmann::json;

// [SECTION] reading a file

// What a value is, for messages: got the text "1", got true, got a list.
std::string Described(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case json::value_t::string: return "the text " + j.dump();
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return j.dump();
    }
}

std::string ControlNames() {
    std::string names;
    for (auto& [role, text] : KorveldEnumNames(TouchRole{}))
        if (role != TouchRole::None) names += (names.empty() ? "" : ", ") + std::string(text);
    return names;
}

// Collects the first problem; every check after it is skipped by the callers.
class Reader {
public:
    explicit Reader(const std::string& file) : file_(file) {}
    bool Fail(const std::string& where, const std::string& problem) {
        error_ = file_ + ": " + (where.empty() ? "" : where + ": ") + problem;
        return false;
    }
    const std::string& error() const { return error_; }

    // Only the keys named may appear.
    bool OnlyKeys(const json& object, const std::string& where, std::initializer_list<const char*> keys,
                  const std::string& what) {
        for (auto& [key, value] : object.items()) {
            bool known = false;
            for (const char* k : keys) known = known || key == k;
            if (known) continue;
            std::string list;
            for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
            return Fail(where, "unknown key \"" + key + "\" in " + what + " (its keys: " + list + ")");
        }
        return true;
    }
    bool String(const json& j, const std::string& where, std::string& out, bool mayBeEmpty = true) {
        if (!j.is_string()) return Fail(where, "must be a text, got " + Described(j));
        out = j.get<std::string>();
        if (!mayBeEmpty && out.empty()) return Fail(where, "must not be empty");
        return true;
    }
    // A whole number from 0 up; the content decides the upper end later.
    bool Index(const json& j, const std::string& where, std::optional<int>& out) {
        if (!j.is_number_integer()) return Fail(where, "must be a whole number from 0 up, got " + Described(j));
        if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t{INT32_MAX}
                                   : (j.get<int64_t>() < 0 || j.get<int64_t>() > INT32_MAX)) {
            return Fail(where, "must be a whole number from 0 up, got " + j.dump());
        }
        out = static_cast<int>(j.get<int64_t>());
        return true;
    }

private:
    const std::string& file_;
    std::string error_;
};

constexpr const char* kStepKinds[] = {"wait", "press", "release", "call", "expect", "network", "tap", "type", "drive"};

bool ReadStep(Reader& r, const json& j, const std::string& where, ScenarioStep& step) {
    if (!j.is_object())
        return r.Fail(where,
                      "must be an object with one of wait, press, release, call, expect, network, tap, type, drive; got " +
                          Described(j));
    const char* kind = nullptr;
    for (const char* k : kStepKinds) {
        if (!j.contains(k)) continue;
        if (kind) return r.Fail(where, "names two steps, \"" + std::string(kind) + "\" and \"" + k + "\"");
        kind = k;
    }
    if (!kind) return r.Fail(where, "names no step (one of wait, press, release, call, expect, network, tap, type, drive)");
    const std::string kindName = kind;
    const std::string field = where + "." + kindName;
    const json& value = j[kindName];

    if (kindName == "wait") {
        step.kind = ScenarioStep::Kind::Wait;
        if (!r.OnlyKeys(j, where, {"wait"}, "a wait step")) return false;
        if (!value.is_number()) return r.Fail(field, "must be a number of seconds, got " + Described(value));
        step.seconds = value.get<double>();
        if (!std::isfinite(step.seconds) || step.seconds < 0)
            return r.Fail(field, "must be 0 seconds or more, got " + value.dump());
        return true;
    }
    if (kindName == "press" || kindName == "release") {
        step.kind = kindName == "press" ? ScenarioStep::Kind::Press : ScenarioStep::Kind::Release;
        if (!r.OnlyKeys(j, where, {kind}, "a " + kindName + " step")) return false;
        if (!value.is_string() || RoleOf(value.get<std::string>()) == TouchRole::None)
            return r.Fail(field, "must name a touch control (" + ControlNames() + "), got " + Described(value));
        step.control = value.get<std::string>();
        return true;
    }
    if (kindName == "call") {
        step.kind = ScenarioStep::Kind::Call;
        if (!r.OnlyKeys(j, where, {"call", "target", "arg"}, "a call step")) return false;
        if (!r.String(value, field, step.call, false)) return false;
        if (j.contains("target") && !r.String(j["target"], where + ".target", step.target, false)) return false;
        if (j.contains("arg")) step.arg = j["arg"];
        std::string problem;
        if (!Registry::Global().CheckCall(step.call, step.arg ? &*step.arg : nullptr, problem))
            return r.Fail(field, problem);
        return true;
    }
    if (kindName == "network") {
        step.kind = ScenarioStep::Kind::Network;
        if (!r.OnlyKeys(j, where, {"network"}, "a network step")) return false;
        if (!value.is_string() || (value != "on" && value != "off" && value != "system"))
            return r.Fail(field, "must be \"on\", \"off\" or \"system\", got " + Described(value));
        step.network = value.get<std::string>();
        return true;
    }
    if (kindName == "tap") {
        step.kind = ScenarioStep::Kind::Tap;
        if (!r.OnlyKeys(j, where, {"tap"}, "a tap step")) return false;
        return r.String(value, field, step.path, false);
    }
    if (kindName == "drive") {
        step.kind = ScenarioStep::Kind::Drive;
        if (!r.OnlyKeys(j, where, {"drive", "within"}, "a drive step")) return false;
        if (!j.contains("within")) return r.Fail(where, "needs \"within\", the game seconds it may take");
        const json& within = j["within"];
        if (!within.is_number() || !std::isfinite(within.get<double>()) || within.get<double>() <= 0)
            return r.Fail(where + ".within", "must be a number of seconds above 0, got " + Described(within));
        step.seconds = within.get<double>();
        return r.String(value, field, step.path, false);
    }
    if (kindName == "type") {
        step.kind = ScenarioStep::Kind::Type;
        if (!r.OnlyKeys(j, where, {"type", "into"}, "a type step")) return false;
        if (!j.contains("into")) return r.Fail(where, "needs \"into\", the path of the input field");
        return r.String(value, field, step.typed) && r.String(j["into"], where + ".into", step.path, false);
    }
    step.kind = ScenarioStep::Kind::Expect;
    if (!r.OnlyKeys(j, where, {"expect"}, "an expect step")) return false;
    if (!value.is_object())
        return r.Fail(field, "must be an object with \"text\" and \"equals\", got " + Described(value));
    if (value.contains("event")) {
        step.kind = ScenarioStep::Kind::ExpectEvent;
        if (!r.OnlyKeys(value, field, {"event", "service"}, "an event expectation")) return false;
        return r.String(value["event"], field + ".event", step.event, false) &&
               (!value.contains("service") || r.String(value["service"], field + ".service", step.service, false));
    }
    if (value.contains("shown") || value.contains("hidden")) {
        const bool shown = value.contains("shown");
        step.check = shown ? ScenarioStep::Check::Shown : ScenarioStep::Check::Hidden;
        if (!r.OnlyKeys(value, field, {shown ? "shown" : "hidden"}, "an expectation of what shows")) return false;
        return r.String(value[shown ? "shown" : "hidden"], field + (shown ? ".shown" : ".hidden"), step.text, false);
    }
    if (value.contains("coins")) {
        step.check = ScenarioStep::Check::Coins;
        if (!r.OnlyKeys(value, field, {"coins"}, "an expectation of the balance")) return false;
        const json& c = value["coins"];
        if (!c.is_number_integer() || c.get<int64_t>() < INT32_MIN || c.get<int64_t>() > INT32_MAX)
            return r.Fail(field + ".coins", "must be a whole number of coins, got " + Described(c));
        step.coins = static_cast<int>(c.get<int64_t>());
        return true;
    }
    if (value.contains("key")) {
        step.check = ScenarioStep::Check::Key;
        if (!r.OnlyKeys(value, field, {"key", "equals"}, "an expectation of a stored value")) return false;
        if (!value.contains("equals")) return r.Fail(field, "needs \"equals\", the stored value as text");
        return r.String(value["key"], field + ".key", step.text, false) &&
               r.String(value["equals"], field + ".equals", step.equals);
    }
    if (!r.OnlyKeys(value, field, {"text", "equals"}, "an expectation")) return false;
    if (!value.contains("text")) return r.Fail(field, "needs \"text\", the path of the object whose text is checked");
    if (!value.contains("equals")) return r.Fail(field, "needs \"equals\", the text it must show");
    return r.String(value["text"], field + ".text", step.text, false) &&
           r.String(value["equals"], field + ".equals", step.equals);
}

}  // namespace

bool ReadScenario(const json& document, const std::string& file, Scenario& out, std::string& error) {
    Reader r(file);
    Scenario scenario;
    auto done = [&](bool ok) {
        if (ok)
            out = std::move(scenario);
        else
            error = r.error();
        return ok;
    };
    if (!document.is_object())
        return done(r.Fail("", "must be an object with \"steps\", a list of steps; got " + Described(document)));
    if (!r.OnlyKeys(document, "", {"scene", "mode", "level", "vehicle", "steps"}, "a scenario")) return done(false);
    if (document.contains("scene") && !r.String(document["scene"], "scene", scenario.scene, false)) return done(false);
    if (document.contains("mode") && !r.Index(document["mode"], "mode", scenario.mode)) return done(false);
    if (document.contains("level") && !r.Index(document["level"], "level", scenario.level)) return done(false);
    if (document.contains("vehicle") && !r.Index(document["vehicle"], "vehicle", scenario.vehicle)) return done(false);
    if (!document.contains("steps")) return done(r.Fail("", "needs \"steps\", a list of steps"));
    const json& steps = document["steps"];
    if (!steps.is_array()) return done(r.Fail("steps", "must be a list of steps, got " + Described(steps)));
    for (size_t i = 0; i < steps.size(); ++i) {
        ScenarioStep step;
        if (!ReadStep(r, steps[i], "steps[" + std::to_string(i) + "]", step)) return done(false);
        scenario.steps.push_back(std::move(step));
    }
    return done(true);
}

// [SECTION] running

namespace {

void RunFor(World& world, double seconds, double reportEvery) {
    double waited = 0, sinceReport = 0;
    while (waited + 1e-9 < seconds) {
        world.Frame(world.frameStep());
        waited += world.frameStep();
        sinceReport += world.frameStep();
        if (reportEvery > 0 && sinceReport + 1e-9 >= reportEvery) {
            std::cout << HudSummary() << "\n";
            sinceReport = 0;
        }
    }
}

// The object a call goes to: the one at the path, or, when that one lacks the
// call's component, another active object of that name that has it (a
// manager kept across scenes beside the copy that the next scene brought).
GameObject* CallTarget(const std::string& target, const std::string& call) {
    GameObject* first = GameObject::Find(target);
    CallName name;
    std::string problem;
    const TypeInfo* type = CallName::Parse(call, name, problem) ? Registry::Global().Find(name.type) : nullptr;
    if (!first || !type || first->GetComponentByName(name.type)) return first;
    GameObject* found = nullptr;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        if (o.name == target && o.activeInHierarchy() && o.GetComponentByName(name.type)) {
            found = &o;
            return false;
        }
        return true;
    });
    return found ? found : first;
}

}  // namespace

std::string HudSummary() {
    std::ostringstream line;
    char t[32];
    std::snprintf(t, sizeof t, "%7.2f s", Time::time());
    line << t;
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        // Outside a level: the panels of the screen on show, in drawing order.
        GameObject* canvas = GameObject::Find("Canvas");
        if (!canvas) return line.str() + "  (no level)";
        line << "  panels:";
        for (Transform* child : canvas->transform().children())
            if (child->gameObject().activeSelf()) line << " " << child->gameObject().name;
        return line.str();
    }
    if (gm->timerText) line << "  clock " << gm->timerText->text;
    if (gm->vehicleObj) {
        Vector3 p = gm->vehicleObj->transform().position();
        char at[80];
        std::snprintf(at, sizeof at, "  truck (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
        line << at;
        if (auto* car = gm->vehicleObj->GetComponent<CarController>()) {
            std::snprintf(at, sizeof at, " %.0f km/h", car->speed());
            line << at;
        }
    }
    if (gm->destinationText && !gm->destinationText->text.empty()) line << "  [" << gm->destinationText->text << "]";
    if (Shown(gm->startEngineButton)) line << "  START ENGINE";
    if (Shown(gm->objectivePanel)) line << "  objective";
    if (Shown(gm->messagePanel) && gm->messageText) line << "  message \"" << gm->messageText->text << "\"";
    if (Shown(gm->missionCompletePanel)) line << "  MISSION COMPLETE";
    if (Shown(gm->missionFailPanel)) line << "  MISSION FAILED";
    if (Shown(gm->pausePanel)) line << "  PAUSED";
    return line.str();
}

ScenarioResult RunScenario(World& world, const Scenario& scenario, double reportEvery) {
    ScenarioResult result;
    for (const ScenarioStep& step : scenario.steps) {
        switch (step.kind) {
            case ScenarioStep::Kind::Wait: RunFor(world, step.seconds, reportEvery); break;
            case ScenarioStep::Kind::Press:
            case ScenarioStep::Kind::Release: {
                const bool press = step.kind == ScenarioStep::Kind::Press;
                TouchButton* button = TouchButton::Find(RoleOf(step.control));
                if (!button) {
                    std::cerr << "scenario: no touch control \"" << step.control << "\" in the scene\n";
                    ++result.failures;
                    break;
                }
                press ? button->Press() : button->Release();
                std::cout << (press ? "press " : "release ") << step.control << "\n";
                break;
            }
            case ScenarioStep::Kind::Call: {
                GameObject* object = CallTarget(step.target, step.call);
                if (!object || !Registry::Global().Call(*object, step.call, step.arg ? &*step.arg : nullptr)) {
                    std::cerr << "scenario: call \"" << step.call << "\" on \"" << step.target << "\" failed\n";
                    ++result.failures;
                    break;
                }
                std::cout << "call " << step.call << "\n";
                break;
            }
            case ScenarioStep::Kind::Network:
                Reachability::ApplySetting(step.network);
                std::cout << "network " << step.network << "\n";
                break;
            case ScenarioStep::Kind::ExpectEvent: {
                EventStore* store = world.FindService<EventStore>();
                bool found = false;
                std::string error;
                if (store && store->Flush()) {
                    EventFilter filter;
                    filter.service = step.service;
                    for (const StoredEvent& e : EventStore::ReadFile(store->path(), filter, error))
                        found = found || (e.name == step.event && e.session == store->session());
                }
                const std::string what =
                    (step.service.empty() ? "" : step.service + " ") + "event \"" + step.event + "\"";
                if (!found) {
                    std::cerr << "scenario: expected " << what << " in this run's event store, found none"
                              << (store ? "" : " (the run has no event store)") << (error.empty() ? "" : ": " + error)
                              << "\n";
                    ++result.failures;
                } else {
                    std::cout << "ok " << what << "\n";
                }
                break;
            }
            case ScenarioStep::Kind::Tap:
                if (!UIEvents::PressPath(step.path)) {
                    std::cerr << "scenario: tap on \"" << step.path << "\" reached no control there\n";
                    ++result.failures;
                    break;
                }
                std::cout << "tap " << step.path << "\n";
                break;
            case ScenarioStep::Kind::Drive: {
                GameObject* object = GameObject::Find(step.path);
                if (!object) {
                    std::cerr << "scenario: drive to \"" << step.path << "\": no shown object there\n";
                    ++result.failures;
                    break;
                }
                Autopilot autopilot;
                autopilot.DriveTo(object);
                double driven = 0;
                while (!autopilot.Arrived() && driven + 1e-9 < step.seconds) {
                    autopilot.Step();
                    world.Frame(world.frameStep());
                    driven += world.frameStep();
                }
                const bool arrived = autopilot.Arrived();
                autopilot.StopDriving();
                char took[32];
                std::snprintf(took, sizeof took, "%.1f s", driven);
                if (!arrived) {
                    std::cerr << "scenario: drive to \"" << step.path << "\": not there within " << step.seconds
                              << " s\n";
                    ++result.failures;
                } else {
                    std::cout << "drive " << step.path << ": there after " << took << "\n";
                }
                break;
            }
            case ScenarioStep::Kind::Type: {
                GameObject* object = GameObject::Find(step.path);
                InputField* field = object ? object->GetComponent<InputField>() : nullptr;
                if (!field || !UIEvents::PressPath(step.path) || !field->isFocused()) {
                    std::cerr << "scenario: \"" << step.path << "\" is no input field that takes typing\n";
                    ++result.failures;
                    break;
                }
                // One character at a time, as the window's text input delivers them.
                for (size_t i = 0; i < step.typed.size();) {
                    size_t n = 1;
                    const auto lead = static_cast<unsigned char>(step.typed[i]);
                    if (lead >= 0xF0)
                        n = 4;
                    else if (lead >= 0xE0)
                        n = 3;
                    else if (lead >= 0xC0)
                        n = 2;
                    field->AppendText(step.typed.substr(i, n));
                    i += n;
                }
                field->DeactivateInputField();
                std::cout << "type \"" << step.typed << "\" into " << step.path << "\n";
                break;
            }
            case ScenarioStep::Kind::Expect: {
                if (step.check != ScenarioStep::Check::Text) {
                    std::string problem;
                    if (step.check == ScenarioStep::Check::Shown || step.check == ScenarioStep::Check::Hidden) {
                        const bool want = step.check == ScenarioStep::Check::Shown;
                        if ((GameObject::Find(step.text) != nullptr) != want)
                            problem = step.text + (want ? " is not shown" : " is shown");
                    } else if (step.check == ScenarioStep::Check::Key) {
                        std::optional<StoredValue> stored = world.store().Find(step.text);
                        if (!stored)
                            problem = "no " + step.text + " is stored";
                        else if (stored->text != step.equals)
                            problem = step.text + " holds " + stored->text;
                    } else {
                        Data_Container* wallet = Data_Container::Instance();
                        if (!wallet || wallet->Coins() != step.coins)
                            problem = "the wallet holds " + (wallet ? std::to_string(wallet->Coins()) : "nothing");
                        int labels = 0;
                        for (CoinsUpdater* label : FindObjectsOfType<CoinsUpdater>()) {
                            if (!label->isActiveAndEnabled() || !label->coinsText) continue;
                            ++labels;
                            const std::string want =
                                label->leftExtensionText + std::to_string(step.coins) + label->rightExtensionText;
                            if (label->coinsText->text != want)
                                problem = label->gameObject().name + " shows \"" + label->coinsText->text + "\"";
                        }
                        if (problem.empty() && labels == 0) problem = "no balance label is shown";
                    }
                    if (!problem.empty()) {
                        std::cerr << "scenario: expectation failed: " << problem << "\n";
                        ++result.failures;
                    } else {
                        std::cout << "ok "
                                  << (step.check == ScenarioStep::Check::Coins ? "coins " + std::to_string(step.coins)
                                                                               : step.text)
                                  << "\n";
                    }
                    break;
                }
                GameObject* object = GameObject::Find(step.text);
                Text* text = object ? object->GetComponent<Text>() : nullptr;
                if (!text || text->text != step.equals) {
                    std::cerr << "scenario: expected \"" << step.equals << "\" in " << step.text << ", found "
                              << (text ? "\"" + text->text + "\"" : std::string("no text")) << "\n";
                    ++result.failures;
                } else {
                    std::cout << "ok " << step.text << " = \"" << step.equals << "\"\n";
                }
                break;
            }
        }
    }
    return result;
}

}  // namespace korveld
