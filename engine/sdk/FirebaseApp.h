// Stand-in for the Firebase app and its start-up check: CheckAndFixDependenciesAsync
// answers from a background thread through the main-thread queue, and the
// answer reaches its continuation on the main thread once the configured
// delay has passed in the world's real time (so a fixed-frame test steps to
// it, and a frozen game still gets it). The answer is configured per run.
#pragma once

#include "engine/core/FieldIO.h"

#include <functional>
#include <string>

namespace korveld {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
KORVELD_ENUM_NAMES(DependencyStatus, {DependencyStatus::Available, "Available"},
                   {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
                   {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
                   {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
                   {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
                   {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
                   {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
                   {DependencyStatus::UnavailableOther, "UnavailableOther"})
const char* ToString(DependencyStatus status);

struct FirebaseSettings {
    double dependencyCheckSeconds = 1.0;  // real seconds from the check's start to its answer
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    bool logEventThrows = false;  // every LogEvent raises, as a broken SDK would
};

class FirebaseApp {
public:
    static void Configure(const FirebaseSettings& settings);
    static const FirebaseSettings& settings();

    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuationOnMainThread);
    // How many checks were started in this world.
    static int checksStarted();

    // The default app of this world; the game holds it once a check answered Available.
    static FirebaseApp* DefaultInstance();
    const std::string& name() const { return name_; }

private:
    std::string name_ = "[DEFAULT]";
};

}  // namespace korveld
