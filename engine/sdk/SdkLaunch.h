// What a launch of the game (the window or the headless runner) sets up
// around its world before the first scene: the stand-ins' configuration for
// this run (assets/config/sdk.json, or another file), the event store, the
// pending notifications' file and the crash handler, all under the data
// folder, the network override (KORVELD_NETWORK or an option) and where the
// publisher's server is for this run (KORVELD_PUBLISHER or an option).
//
// sdk.json, every field optional:
//   { "firebase": { "dependencyCheckSeconds": 1.0, "dependencyStatus": "Available",
//                   "logEventThrows": false },
//     "gameAnalytics": { "failEvents": false }, "byteBrew": { "failEvents": false },
//     "notifications": { "permission": "Grant" | "Deny" | "DenyAndDontAskAgain" },
//     "collector": { "url": "" } }
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace korveld {

class World;

struct LaunchSetup {
    // Where the run's files go: <dataFolder>/<prefix>events.db, notifications.db and crashes/.
    // An empty folder: no files (events, notifications and crash reports stay in memory).
    std::string dataFolder;
    std::string prefix;
    std::string sdkSettings;   // a settings file; empty: assets/config/sdk.json when it exists
    std::string collectorUrl;  // overrides the settings' collector address when not empty
    std::string network;       // "on", "off", "system"; empty: KORVELD_NETWORK, else "system"
    // "off", or an http(s) origin that takes the requests content sends to its
    // publisher's server (engine/net/PublisherAddress.h); empty: KORVELD_PUBLISHER,
    // else the content's own address.
    std::string publisher;
    bool installCrashHandler = true;
};

// The files of a player store at `storePath`: beside it, named events.db and so
// on for the game's own prefs.db, and <stem>-events.db and so on for any other
// store, so two stores in one folder never share their files.
LaunchSetup LaunchSetupBeside(const std::string& storePath);

// Applies one settings document to the current world's stand-ins. False with
// `error` naming `source` and the field; then nothing of it is applied.
bool ApplySdkSettings(const nlohmann::json& settings, const std::string& source, std::string& collectorUrl,
                      std::string& error);

// False with `error` for bad input (a settings file, a network value); every
// file problem after that (an unusable event store) is logged, and the run
// goes on without that piece.
bool StartLaunchServices(World& world, const LaunchSetup& setup, std::string& error);

}  // namespace korveld
