// Hands an event a stand-in was sent to the current world's event store
// (engine/telemetry), with the game clock; does nothing when the world has
// no store (tests, the soak). Parameters are a JSON object.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace korveld {

void RecordServiceEvent(std::string_view service, std::string_view name,
                        const nlohmann::json& parameters = nlohmann::json::object());

}  // namespace korveld
