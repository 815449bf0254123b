// One analytics event as the event store keeps it: which service it was sent
// to, its name and parameters (a JSON object as text), the launch it belongs
// to, the game clock when it was sent and the wall-clock time it was handed over.
#pragma once

#include <cstdint>
#include <string>

namespace korveld {

struct StoredEvent {
    uint64_t seq = 0;        // unique within one event store file, rising in hand-over order
    std::string session;     // the launch that sent it
    std::string service;     // "Firebase", "GameAnalytics", "ByteBrew", "Crashlytics", ...
    std::string name;        // the event's name as the service received it
    std::string parameters;  // a JSON object, "{}" when the event has none
    double gameClock = 0;    // the game's scaled time in seconds since start
    int64_t wallMs = 0;      // Unix time in milliseconds at hand-over
};

}  // namespace korveld
