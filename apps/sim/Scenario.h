// A headless play-through: steps of waiting, pressing touch controls, calling
// operations and checking HUD texts, read from a JSON file or built from the
// command line. A file is read and checked whole before anything runs: a
// value of the wrong kind, an unknown key or step, a touch control or an
// operation that does not exist is one message naming the file, the step and
// the field, and nothing is played or stored.
//
// The file:
//   { "mode": 0|1, "level": N, "vehicle": N,          (each optional: as stored)
//     "steps": [ { "wait": seconds },
//                { "press": "Race" }, { "release": "Race" },
//                { "call": "GameManager.StartEngine", "target": "GameManager", "arg": 1 },
//                { "expect": { "text": "Canvas/.../TimerText", "equals": "2 : 21" } },
//                { "network": "off" | "on" | "system" },
//                { "expect": { "event": "ad_impression", "service": "Firebase" } },
//                { "tap": "Canvas/MainPanel/PlayButton" },          (a finger on the element's centre:
//                                                                     whatever lies on top there takes it)
//                { "type": "ann", "into": "Canvas/.../PlayerInputField" },  (tap the field, type, end the edit)
//                { "expect": { "shown": "Canvas/PolicyPanel" } },  { "expect": { "hidden": "..." } },
//                { "expect": { "key": "Coins", "equals": "5000" } },  (a stored value, as text)
//                { "expect": { "coins": 5000 } } ] }                (the wallet and every balance label shown)
//   { "drive": "Path/To/Object", "within": seconds }     (the autopilot drives the player's vehicle there
//                                                        through the driving controls; a failure when it
//                                                        has not stopped beside it within the time)
//   "scene": "StartUp" starts there instead of at the level (GamePlay).
// An event expectation holds when this run's event store has such an event
// (service optional).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace korveld {

class World;

struct ScenarioStep {
    enum class Kind { Wait, Press, Release, Call, Expect, Network, ExpectEvent, Tap, Type, Drive };
    Kind kind = Kind::Wait;
    double seconds = 0;                  // Wait: game seconds, at least 0
    std::string control;                 // Press, Release: a touch control's role name
    std::string call;                    // Call: "Type.Operation" or "Type.Operation(arg)"
    std::string target = "GameManager";  // Call: the object's name or path
    std::optional<nlohmann::json> arg;   // Call: the argument, when given beside the name
    std::string text, equals;            // Expect: the text's object path and the text it must show
    std::string network;                 // Network: "on", "off" or "system"
    std::string event, service;          // ExpectEvent: the event's name, and its service when given
    enum class Check { Text, Shown, Hidden, Key, Coins };
    Check check = Check::Text;  // Expect: what is checked (text, shown, hidden and key use `text`)
    int coins = 0;              // Expect coins: the balance every label shows
    std::string path, typed;    // Tap, Type: the element's path; Type: the characters typed
                                // Drive: the object's path, and `seconds` the time limit

    static ScenarioStep Wait(double seconds) {
        ScenarioStep s;
        s.seconds = seconds;
        return s;
    }
    static ScenarioStep Press(std::string control) {
        ScenarioStep s;
        s.kind = Kind::Press;
        s.control = std::move(control);
        return s;
    }
    static ScenarioStep Call(std::string call) {
        ScenarioStep s;
        s.kind = Kind::Call;
        s.call = std::move(call);
        return s;
    }
};

struct Scenario {
    // The start, when the file names it; absent means as stored.
    std::optional<int> mode, level, vehicle;
    std::string scene = "GamePlay";  // the first scene
    std::vector<ScenarioStep> steps;
};

// Reads a parsed scenario file. False on the first problem, with one message
// in `error` that names `file`, the step (steps[2]) and the field.
bool ReadScenario(const nlohmann::json& document, const std::string& file, Scenario& out, std::string& error);

struct ScenarioResult {
    int failures = 0;
    bool ok() const { return failures == 0; }
};

// Runs the steps in the world, printing a line per step and a HUD summary
// every `reportEvery` seconds of waiting. A step that cannot be done in the
// running game (no such object, a check that does not hold) is a failure.
ScenarioResult RunScenario(World& world, const Scenario& scenario, double reportEvery);

// One line of what the player would see.
std::string HudSummary();

}  // namespace korveld
