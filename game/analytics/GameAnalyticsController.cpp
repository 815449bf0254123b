/*
 * Turns level starts, completions and failures, and a few other game events, into GameAnalytics
 * progression and design events. The int overloads convert their numbers and call the text
 * overloads, which all pass through Progression, so the level names are built in one place. The
 * service's start-up is inherited from the base class's Start, while Awake and OnDestroy handle
 * only the singleton registration.
 */
#include "game/analytics/GameAnalyticsController.h"

#include "engine/core/SceneManager.h"
#include "engine/sdk/GameAnalyticsService.h"
#include "game/util/DebugExtensions.h"

namespace korveld {

KORVELD_COMPONENT(GameAnalyticsController);

// This class derives from IDFAConsentStatusController and not from Singleton, so it has to report
// its own creation and destruction to the slot. Both calls pass the rules that Instance() also
// uses.
void GameAnalyticsController::Awake() { SingletonSlot<GameAnalyticsController>::Created(*this, kSingletonRules); }
void GameAnalyticsController::OnDestroy() { SingletonSlot<GameAnalyticsController>::Destroyed(*this, kSingletonRules); }

namespace {
// Mode "1", environment "2" and level "3" are sent as "ModeNo1", "EnvironmentNo2" and "LevelNo3".
// Changing a prefix makes the same level report under a different name.
void Progression(GAProgressionStatus status, const std::string& m, const std::string& e, const std::string& l) {
    GameAnalyticsService::NewProgressionEvent(status, "ModeNo" + m, "EnvironmentNo" + e, "LevelNo" + l);
}
}  // namespace

void GameAnalyticsController::LevelStartEvent(const std::string& m, const std::string& e, const std::string& l) {
    Progression(GAProgressionStatus::Start, m, e, l);
}
void GameAnalyticsController::LevelCompleteEvent(const std::string& m, const std::string& e, const std::string& l) {
    Progression(GAProgressionStatus::Complete, m, e, l);
}
void GameAnalyticsController::LevelFailEvent(const std::string& m, const std::string& e, const std::string& l) {
    Progression(GAProgressionStatus::Fail, m, e, l);
}
// The number 3 gives the same event as the text "3", but a caller passing the text "03" reports a
// different level name.
void GameAnalyticsController::LevelStartEvent(int m, int e, int l) {
    LevelStartEvent(std::to_string(m), std::to_string(e), std::to_string(l));
}
void GameAnalyticsController::LevelCompleteEvent(int m, int e, int l) {
    LevelCompleteEvent(std::to_string(m), std::to_string(e), std::to_string(l));
}
void GameAnalyticsController::LevelFailEvent(int m, int e, int l) {
    LevelFailEvent(std::to_string(m), std::to_string(e), std::to_string(l));
}

// The level count and the coins become part of the event name, and the player number is its value:
// 5 levels, 200 coins and player 2 send "playerpurchaselevel:5:coins:200" with value 2.
void GameAnalyticsController::UnlockOneWeaponOrVehicleOrPlayer(int completedLevelCount, int currentCoins,
                                                               int playerNo) {
    try {
        GameAnalyticsService::NewDesignEvent(
            "playerpurchaselevel:" + std::to_string(completedLevelCount) + ":coins:" + std::to_string(currentCoins),
            static_cast<float>(playerNo));
    } catch (const std::exception& e) {
        DebugExtensions::LogError(std::string(e.what()));
        // Rethrows the same exception, so the catch only adds a log entry and the caller still has
        // to handle the failure.
        throw;
    }
}
void GameAnalyticsController::SendCustomEvent() {
    GameAnalyticsService::NewDesignEvent("world1:kill:robot:laser", 0.0f);
}
void GameAnalyticsController::SendCustomEvent(const std::string& message) {
    GameAnalyticsService::NewDesignEvent(message);
}
void GameAnalyticsController::SendCustomEvent(const std::string& message,
                                              const std::map<std::string, nlohmann::json>& dic) {
    GameAnalyticsService::NewDesignEvent(message, dic);
}

}  // namespace korveld
