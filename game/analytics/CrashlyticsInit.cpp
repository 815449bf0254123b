/*
 * Brings Firebase up in a fixed order: consent first, then the asynchronous dependency check, and
 * only on an Available answer the app handle, crash reporting, message listeners and the
 * notification question. Awake starts this chain and OnDependencyCheck finishes it from the
 * callback. A failed check leaves `app` null, which is how the rest of the game learns that
 * Firebase must not be used. Update runs beside the chain and passes the active scene's name to
 * the crash handler.
 */
#include "game/analytics/CrashlyticsInit.h"

#include "engine/base/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/crash/CrashHandler.h"
#include "engine/platform/Permissions.h"
#include "engine/sdk/Crashlytics.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "engine/sdk/FirebaseMessaging.h"

namespace korveld {

KORVELD_COMPONENT(CrashlyticsInit);

void CrashlyticsInit::Awake() {
    try {
        Singleton<CrashlyticsInit>::Awake();
        // A copy that is not the registered instance stops here, so consent and the dependency
        // check are not run a second time.
        if (Instance() != this) return;
        // Before the check starts, so they hold for the very first event.
        std::vector<std::pair<ConsentType, ConsentStatusValue>> defaults = {
            {ConsentType::AdUserData, ConsentStatusValue::Granted},
            {ConsentType::AnalyticsStorage, ConsentStatusValue::Granted},
            {ConsentType::AdPersonalization, ConsentStatusValue::Granted},
            {ConsentType::AdStorage, ConsentStatusValue::Granted}};
        FirebaseAnalytics::SetConsent(defaults);
        // The first-launch answer (the consent screen's keys): a player who declined is not tracked.
        KeyValueStore& store = World::Current().store();
        // Both fallbacks lean towards the defaults above: with no answer stored the first test
        // fails, and an answer without a stored value reads as 1. Only a stored 0 turns the four
        // entries to Denied.
        if (store.GetInt("IsConsentSetted", 0) != 0 && store.GetInt("ConsentValue", 1) == 0) {
            for (auto& entry : defaults) entry.second = ConsentStatusValue::Denied;
            FirebaseAnalytics::SetConsent(defaults);
        }
        // The answer may arrive after this component is destroyed, so the callback holds a Ref it
        // can test instead of a bare `this`.
        Ref<CrashlyticsInit> self = this;
        FirebaseApp::CheckAndFixDependenciesAsync([self](DependencyStatus status) {
            if (self) self->OnDependencyCheck(status);
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("Firebase start-up failed: ") + e.what());
    }
}

void CrashlyticsInit::Update() {
    if (Scene* scene = SceneManager::GetActiveScene()) CrashHandler::SetScene(scene->name());
}

void CrashlyticsInit::OnDependencyCheck(DependencyStatus status) {
    if (status != DependencyStatus::Available) {
        Log::Error(std::string("Could not resolve all Firebase dependencies: ") + ToString(status) +
                   "\nThe Firebase SDK is not safe to use here.");
        return;
    }
    app = FirebaseApp::DefaultInstance();
    Crashlytics::SetReportUncaughtExceptionsAsFatal(true);
    Crashlytics::SetCrashlyticsCollectionEnabled(true);
    // The connections are stored in members so that they last beyond this call. The token handler
    // ignores its argument, so the token itself is not written to the log.
    tokenListener_ = FirebaseMessaging::OnTokenReceived(
        [](const TokenReceivedEventArgs&) { Log::Info("Received Registration Token: "); });
    messageListener_ = FirebaseMessaging::OnMessageReceived(
        [](const MessageReceivedEventArgs& m) { Log::Info("Received a new message from: " + m.from); });
    AskNotificationPermission();
}

void CrashlyticsInit::AskNotificationPermission() {
    const std::string permission = Permissions::kPostNotifications;
    if (Permissions::HasUserAuthorizedPermission(permission)) {
        Log::Info("permission granted!!");
        return;
    }
    // The callbacks only log the player's answer; no later step here waits for it or depends on
    // it.
    PermissionCallbacks callbacks;
    callbacks.denied = [](const std::string& p) { Log::Info(p + " PermissionCallbacks_PermissionDenied"); };
    callbacks.granted = [](const std::string& p) { Log::Info(p + " PermissionCallbacks_PermissionGranted"); };
    callbacks.deniedAndDontAskAgain = [](const std::string& p) { Log::Info(p + " PermissionDeniedAndDontAskAgain"); };
    Permissions::RequestUserPermission(permission, callbacks);
}

}  // namespace korveld
