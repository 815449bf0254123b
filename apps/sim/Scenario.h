// A headless play-through: steps of waiting, pressing touch controls, calling
// operations and checking HUD texts, read from a JSON file or built from the
// command line.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace korveld {

class World;

struct ScenarioResult {
    int failures = 0;
    bool ok() const { return failures == 0; }
};

// Runs the steps of `scenario` ("steps": [...]) in the world, printing a line
// per step and a HUD summary every `reportEvery` seconds of waiting.
ScenarioResult RunScenario(World& world, const nlohmann::json& scenario, double reportEvery);

// One line of what the player would see.
std::string HudSummary();

}  // namespace korveld
