/*
 * Turns a launch's options, environment variables and settings document into service state, in a
 * fixed order. StartLaunchServices settles the network and the publisher's route first, then reads
 * the settings through ApplySdkSettings, which also hands back the collector address that the
 * event store is opened with later. Up to that point a problem ends the launch with false; from
 * the data folder on, problems are logged and the run continues. LaunchSetupBeside only derives
 * the folder and file prefix a caller can put in its LaunchSetup.
 */
#include "engine/sdk/SdkLaunch.h"

#include "engine/base/JsonFile.h"
#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/crash/CrashHandler.h"
#include "engine/crash/CrashReports.h"
#include "engine/net/PublisherAddress.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/Reachability.h"
#include "engine/sdk/ByteBrewService.h"
#include "engine/sdk/Crashlytics.h"
#include "engine/sdk/FirebaseApp.h"
#include "engine/sdk/GameAnalyticsService.h"
#include "engine/sdk/NotificationService.h"
#include "engine/telemetry/EventStore.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace korveld {

// Works in two phases: each field is checked and gathered in locals, and the services are set only
// after the last check has passed. A new field has to follow the same split, or a later bad field
// would leave the settings half applied.
bool ApplySdkSettings(const nlohmann::json& settings, const std::string& source, std::string& collectorUrl,
                      std::string& error) {
    auto fail = [&](const std::string& field, const std::string& problem) {
        error = source + ": " + field + ": " + problem;
        return false;
    };
    if (!settings.is_object()) return fail("(document)", "must be an object");
    static const char* const kSections[] = {"firebase", "gameAnalytics", "byteBrew", "notifications", "collector"};
    // Once this loop has passed, each section present is known to be an object, so the loops below
    // can go through its fields by key.
    for (auto& [key, value] : settings.items()) {
        bool known = false;
        for (const char* k : kSections) known = known || key == k;
        if (!known)
            return fail(key,
                        "unknown section (its sections: firebase, gameAnalytics, byteBrew, notifications, collector)");
        if (!value.is_object()) return fail(key, "must be an object");
    }
    // Starts from the settings in force, so firebase fields left out keep their values. The two
    // failEvents flags start at false instead, so leaving them out switches them off.
    FirebaseSettings firebase = FirebaseApp::settings();
    bool failEvents = false, byteBrewFails = false;
    std::optional<PermissionAnswer> permission;
    std::string url = collectorUrl;
    if (settings.contains("firebase")) {
        const nlohmann::json& f = settings["firebase"];
        for (auto& [key, value] : f.items()) {
            const std::string field = "firebase." + key;
            if (key == "dependencyCheckSeconds") {
                // The finite test is needed beside the range test, because NaN < 0 is false and
                // would pass.
                if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
                    return fail(field, "must be a number of seconds, 0 or more");
                firebase.dependencyCheckSeconds = value.get<double>();
            } else if (key == "dependencyStatus") {
                bool found = false;
                // A value that is not a string matches no name, so it gets the same error as an
                // unknown name.
                for (auto& [status, name] : KorveldEnumNames(DependencyStatus{}))
                    if (value.is_string() && value.get<std::string>() == name) {
                        firebase.dependencyStatus = status;
                        found = true;
                    }
                if (!found) return fail(field, "must name a dependency status, such as \"Available\"");
            } else if (key == "logEventThrows") {
                if (!value.is_boolean()) return fail(field, "must be true or false");
                firebase.logEventThrows = value.get<bool>();
            } else {
                return fail(field, "unknown field");
            }
        }
    }
    if (settings.contains("gameAnalytics")) {
        for (auto& [key, value] : settings["gameAnalytics"].items()) {
            if (key != "failEvents") return fail("gameAnalytics." + key, "unknown field");
            if (!value.is_boolean()) return fail("gameAnalytics.failEvents", "must be true or false");
            failEvents = value.get<bool>();
        }
    }
    if (settings.contains("byteBrew")) {
        for (auto& [key, value] : settings["byteBrew"].items()) {
            if (key != "failEvents") return fail("byteBrew." + key, "unknown field");
            if (!value.is_boolean()) return fail("byteBrew.failEvents", "must be true or false");
            byteBrewFails = value.get<bool>();
        }
    }
    if (settings.contains("notifications")) {
        for (auto& [key, value] : settings["notifications"].items()) {
            if (key != "permission") return fail("notifications." + key, "unknown field");
            // A value that is not a string becomes "", which matches none of the answers and is
            // refused below.
            const std::string text = value.is_string() ? value.get<std::string>() : "";
            if (text == "Grant")
                permission = PermissionAnswer::Grant;
            else if (text == "Deny")
                permission = PermissionAnswer::Deny;
            else if (text == "DenyAndDontAskAgain")
                permission = PermissionAnswer::DenyAndDontAskAgain;
            else
                return fail("notifications.permission", "must be \"Grant\", \"Deny\" or \"DenyAndDontAskAgain\"");
        }
    }
    if (settings.contains("collector")) {
        for (auto& [key, value] : settings["collector"].items()) {
            if (key != "url") return fail("collector." + key, "unknown field");
            if (!value.is_string()) return fail("collector.url", "must be a text");
            // An address the caller already holds wins over the document's, which is still checked
            // to be a string.
            if (url.empty()) url = value.get<std::string>();
        }
    }
    FirebaseApp::Configure(firebase);
    GameAnalyticsService::SetFailEvents(failEvents);
    ByteBrewService::SetFailEvents(byteBrewFails);
    // Without a permission field the current answer is left alone.
    if (permission) Permissions::SetAnswer(Permissions::kPostNotifications, *permission);
    collectorUrl = url;
    return true;
}

// The stem becomes the prefix: "saves/test.db" gives folder "saves" and prefix "test-", while
// "saves/prefs.db" gives an empty prefix. A bare "test.db" has no parent, so the folder becomes
// ".", because an empty one would mean a run without files.
LaunchSetup LaunchSetupBeside(const std::string& storePath) {
    const std::filesystem::path store(storePath);
    LaunchSetup setup;
    setup.dataFolder = store.parent_path().empty() ? "." : store.parent_path().string();
    if (store.filename() != "prefs.db") setup.prefix = store.stem().string() + "-";
    return setup;
}

bool StartLaunchServices(World& world, const LaunchSetup& setup, std::string& error) {
    std::string network = setup.network;
    if (network.empty()) {
        const char* fromEnvironment = std::getenv("KORVELD_NETWORK");
        // An option beats the variable, and a variable set to an empty text counts as not set.
        network = fromEnvironment && *fromEnvironment ? fromEnvironment : "system";
    }
    if (!Reachability::ApplySetting(network)) {
        error = "the network setting \"" + network + "\" must be on, off or system";
        return false;
    }
    std::string publisher = setup.publisher;
    if (publisher.empty()) {
        const char* fromEnvironment = std::getenv("KORVELD_PUBLISHER");
        if (fromEnvironment) publisher = fromEnvironment;
    }
    // The route is set on the default web client before any settings are read; publisher may still
    // be empty here.
    if (!RoutePublisher(WebClient::Default(), world.assetsRoot(), publisher, error)) return false;
    std::string file = setup.sdkSettings;
    if (file.empty()) {
        const std::string shipped = world.assetsRoot() + "/config/sdk.json";
        std::error_code ec;
        // Only the shipped file may be absent. A file named in the setup skips this test and goes
        // straight to ReadJsonFile.
        if (std::filesystem::exists(shipped, ec)) file = shipped;
    }
    // Goes in as the launch's override and comes back as the address to use: the override if there
    // is one, else the document's, else empty.
    std::string collectorUrl = setup.collectorUrl;
    if (!file.empty()) {
        nlohmann::json document;
        if (!ReadJsonFile(file, document, error) || !ApplySdkSettings(document, file, collectorUrl, error))
            return false;
    }
    // The settings above apply to a run without files too; everything below needs the folder.
    if (setup.dataFolder.empty()) return true;
    const std::filesystem::path folder(setup.dataFolder);

    if (setup.installCrashHandler) {
        std::string problem;
        if (!CrashHandler::Install((folder / (setup.prefix + "crashes")).string(), Application::version(), problem))
            Log::Error(problem + "; crashes of this run will not be reported");
    }
    // Set even when the handler is not installed or failed to install, and to the same folder, so
    // reports left by earlier runs can still be found.
    Crashlytics::SetReportFolder((folder / (setup.prefix + "crashes")).string());
    std::string problem;
    for (const CrashReport& report : CrashReports::Pending((folder / (setup.prefix + "crashes")).string(), problem))
        Log::Warning("an earlier run crashed (" + report.signalName + ", " + report.reason + "); its report is at " +
                     report.path + " and goes out once crash reporting starts");
    if (!problem.empty()) Log::Error(problem);

    EventStoreSettings events;
    events.path = (folder / (setup.prefix + "events.db")).string();
    events.collectorUrl = collectorUrl;
    // Open can return a store together with a problem text. That is only a warning, and the world
    // takes ownership of the store; without a store the text is logged as an error and the run
    // goes on.
    if (std::unique_ptr<EventStore> store = EventStore::Open(events, problem)) {
        if (!problem.empty()) Log::Warning(problem);
        world.AddService(std::move(store));
    } else {
        Log::Error(problem + "; this run's analytics events are not stored");
    }
    // UseFile reports success by finding its error text empty, so a text left over from the steps
    // above would make a good file look unusable.
    problem.clear();
    if (!NotificationService::UseFile((folder / (setup.prefix + "notifications.db")).string(), problem))
        Log::Error(problem + "; notifications are kept for this run only");
    return true;
}

}  // namespace korveld
