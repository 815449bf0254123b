// Inside the scenario runner: the table of step kinds, the reader that checks
// a file's values, and the state of a run that steps report to.
#pragma once

#include "Scenario.h"

#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korveld {

class GameObject;

// Collects the first problem; every check after it is skipped by the callers.
class ScenarioReader {
public:
    explicit ScenarioReader(const std::string& file) : file_(file) {}
    bool Fail(const std::string& where, const std::string& problem);
    const std::string& error() const { return error_; }
    const std::string& file() const { return file_; }

    // Only the keys named may appear.
    bool OnlyKeys(const nlohmann::json& object, const std::string& where, std::initializer_list<const char*> keys,
                  const std::string& what);
    bool String(const nlohmann::json& j, const std::string& where, std::string& out, bool mayBeEmpty = true);
    // A whole number from 0 up; the content decides the upper end later.
    bool Index(const nlohmann::json& j, const std::string& where, std::optional<int>& out);
    // A finite number of seconds, 0 or more.
    bool Seconds(const nlohmann::json& j, const std::string& where, double& out);
    // The value under `key` of an object that must have it.
    bool Needs(const nlohmann::json& object, const std::string& where, const char* key, const std::string& what);

private:
    const std::string& file_;
    std::string error_;
};

// What a value is, for messages: got the text "1", got true, got a list.
std::string Described(const nlohmann::json& j);

// A running scenario: the host, the lines of the log since it began, and the failures.
struct ScenarioRun {
    ScenarioHost& host;
    double reportEvery = 0;
    ScenarioResult result;
    LogCapture log;
    std::string network;  // the last network setting a step made

    World& world() { return host.world(); }
    // Runs frames for `seconds` of real time, printing the HUD line every reportEvery seconds.
    void RunFor(double seconds);
    // A step that did not hold: its place, the step, what was expected and what was found.
    void Fail(const ScenarioStep& step, const std::string& expected, const std::string& found);
    // A step that could not be done at all.
    void Refuse(const ScenarioStep& step, const std::string& problem);
};

// A step kind: the key that names it in a file, how its value is read (the
// object of the step, `where` is "steps[3]") and how it runs.
struct StepKind {
    const char* name;
    bool (*read)(ScenarioReader& r, const nlohmann::json& step, const std::string& where, ScenarioStep& out);
    void (*run)(ScenarioRun& run, const ScenarioStep& step);
};

const std::vector<StepKind>& StepKinds();
const StepKind* FindStepKind(std::string_view name);

// Expectations (ScenarioExpect.cpp).
bool ReadExpect(ScenarioReader& r, const nlohmann::json& step, const std::string& where, ScenarioStep& out);
void RunExpect(ScenarioRun& run, const ScenarioStep& step);
bool ReadUntil(ScenarioReader& r, const nlohmann::json& step, const std::string& where, ScenarioStep& out);
void RunUntil(ScenarioRun& run, const ScenarioStep& step);

// The object at a path ("Canvas/Panel/Text") or of a name, switched on or
// not; an active one is preferred where several match.
GameObject* FindObjectAnyState(const std::string& path);

}  // namespace korveld
