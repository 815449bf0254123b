// Firebase start-up for the whole app: the analytics consent defaults (and
// the player's own answer on top, when they declined), the background
// dependency check, and once it answers Available: the app handle that
// marks Firebase ready, crash reporting (which sends an earlier run's crash
// reports), messaging, and last the notification permission. Keeps the crash
// handler told which scene is active.
#pragma once

#include "engine/base/Event.h"
#include "engine/sdk/FirebaseApp.h"
#include "game/util/Singleton.h"

namespace korveld {

class CrashlyticsInit : public Singleton<CrashlyticsInit> {
public:
    // Empty until the dependency check succeeds; Firebase is ready exactly when set.
    FirebaseApp* app = nullptr;

    void Awake() override;
    void Update() override;

private:
    void OnDependencyCheck(DependencyStatus status);
    void AskNotificationPermission();
    ScopedConnection tokenListener_, messageListener_;
};

}  // namespace korveld
