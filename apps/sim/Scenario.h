// A headless play-through read from a JSON file: where it starts (the first
// scene, stored keys, the random state, the frame step, the device clock) and
// steps of waiting, player input, calls, test shortcuts and expectations.
// docs/scenarios.md describes every step with examples.
//
// A file is read and checked whole before anything runs: a value of the wrong
// kind, an unknown key or step, a touch control or an operation that does not
// exist is one message naming the file, the step and the field, and nothing is
// played or stored. A step kind is one row of the table in ScenarioSteps.cpp:
// its name, how it is read and how it runs.
#pragma once

#include "engine/store/KeyValueStore.h"
#include "game/session/HudSummary.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korveld {

class World;
struct StepKind;

// What an expect step checks, and against what.
struct Expectation {
    enum class What { Text, Shown, Hidden, Active, Key, Coins, Fill, TimeScale, Log, Ad, Event };
    What what = What::Text;
    std::string subject;       // an object's path, a key, a log fragment, an ad request, an event's name
    nlohmann::json expected;   // the value it must have (null: a key that must be absent)
    double within = 0;         // Fill, TimeScale: the tolerance
    std::string service;       // Event: the service, when given
    std::string decision;      // Ad: a fragment of the decision
    std::optional<int> count;  // Ad, Event, Log: how many match exactly (absent: at least one)
};

struct ScenarioStep {
    const StepKind* kind = nullptr;
    int index = 0;                       // its place in the file, from 0
    nlohmann::json written;              // the step as the file has it, for messages
    double seconds = 0;                  // wait, hold
    std::string name;                    // the control, path, call, key, network setting, scene or object
    std::string target = "GameManager";  // call: the object's name or path
    std::optional<nlohmann::json> arg;   // call: the argument
    std::string typed;                   // type: the characters typed
    bool on = false;                     // background: going there (true) or coming back
    Expectation expect;

    bool Is(const char* kindName) const;  // the step's kind is the one of that name
    static ScenarioStep Wait(double seconds);
    static ScenarioStep Press(std::string control);
    static ScenarioStep Call(std::string call);
};

struct Scenario {
    // The start, when the file names it; absent means as stored.
    std::optional<int> mode, level, vehicle;
    std::string scene = "GamePlay";  // the first scene, and the one a relaunch starts at
    std::vector<StoredValue> store;  // keys written before the first scene
    std::optional<uint32_t> randomState;
    std::optional<double> frameStep;     // seconds
    std::optional<int64_t> deviceClock;  // Unix seconds at the first frame
    std::vector<ScenarioStep> steps;
};

// Reads a parsed scenario file. False on the first problem, with one message
// in `error` that names `file`, the step (steps[2]) and the field.
bool ReadScenario(const nlohmann::json& document, const std::string& file, Scenario& out, std::string& error);

// What a running scenario needs from the program around it.
class ScenarioHost {
public:
    virtual ~ScenarioHost() = default;
    virtual World& world() = 0;
    // Quits the app and launches it again on the same store, at `scene`
    // (empty: the first scene), with the network as the device has it
    // (`network`: the last setting a step made, empty when none did).
    // False with `problem` when the new launch cannot start.
    virtual bool Relaunch(const std::string& scene, const std::string& network, std::string& problem) = 0;
};

struct ScenarioResult {
    int failures = 0;
    bool ok() const { return failures == 0; }
};

// Runs the steps, printing a line per step and a HUD summary every
// `reportEvery` seconds of waiting. A step that cannot be done in the running
// game (no such object, a check that does not hold) is a failure, printed
// with the step's number, the step, what was expected and what was found.
ScenarioResult RunScenario(ScenarioHost& host, const Scenario& scenario, double reportEvery);

}  // namespace korveld
