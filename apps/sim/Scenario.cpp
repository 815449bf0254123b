// Index: [reading a file] [running]
#include "Scenario.h"

#include "engine/base/JsonFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Reachability.h"
#include "engine/telemetry/EventStore.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TouchButton.h"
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

constexpr const char* kStepKinds[] = {"wait", "press", "release", "call", "expect", "network"};

bool ReadStep(Reader& r, const json& j, const std::string& where, ScenarioStep& step) {
    if (!j.is_object())
        return r.Fail(where,
                      "must be an object with one of wait, press, release, call, expect, network; got " + Described(j));
    const char* kind = nullptr;
    for (const char* k : kStepKinds) {
        if (!j.contains(k)) continue;
        if (kind) return r.Fail(where, "names two steps, \"" + std::string(kind) + "\" and \"" + k + "\"");
        kind = k;
    }
    if (!kind) return r.Fail(where, "names no step (one of wait, press, release, call, expect, network)");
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
    if (!r.OnlyKeys(document, "", {"mode", "level", "vehicle", "steps"}, "a scenario")) return done(false);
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

}  // namespace

std::string HudSummary() {
    std::ostringstream line;
    char t[32];
    std::snprintf(t, sizeof t, "%7.2f s", Time::time());
    line << t;
    GameManager* gm = GameManager::Instance();
    if (!gm) return line.str() + "  (no level)";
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
                GameObject* object = GameObject::Find(step.target);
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
            case ScenarioStep::Kind::Expect: {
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
