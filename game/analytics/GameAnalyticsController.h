// Progression and design events to GameAnalytics. The newest controller
// registers itself at creation and survives scene changes; an older one is
// not removed but is no longer kept, so it goes with the scene that is active.
// The service starts when a controller starts (IDFAConsentStatusController).
#pragma once

#include "game/analytics/IDFAConsentStatusController.h"
#include "game/util/Singleton.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace korveld {

class GameAnalyticsController : public IDFAConsentStatusController {
public:
    // The newest controller is registered and, standing at the root, kept
    // across scene changes (the one it took over from goes with the active
    // scene); a read searches while none is, and keeps what it finds.
    static constexpr SingletonRules kSingletonRules{.duplicate = SingletonRules::Duplicate::TakeOver,
                                                    .clearOnAnyDestruction = false,
                                                    .searchWhenEmpty = true,
                                                    .keepRegisteredRootAcrossScenes = true};
    static GameAnalyticsController* Instance() {
        return SingletonSlot<GameAnalyticsController>::Instance(kSingletonRules);
    }

    void Awake() override;
    void OnDestroy() override;

    // Progression levels "ModeNo" + mode, "EnvironmentNo" + environment, "LevelNo" + level.
    void LevelStartEvent(const std::string& modeNo, const std::string& environmentNo, const std::string& levelNo);
    void LevelCompleteEvent(const std::string& modeNo, const std::string& environmentNo, const std::string& levelNo);
    void LevelFailEvent(const std::string& modeNo, const std::string& environmentNo, const std::string& levelNo);
    void LevelStartEvent(int modeNo, int environmentNo, int levelNo);
    void LevelCompleteEvent(int modeNo, int environmentNo, int levelNo);
    void LevelFailEvent(int modeNo, int environmentNo, int levelNo);

    // A failure of the service is logged through the debug-log gate and passed on to the caller.
    void UnlockOneWeaponOrVehicleOrPlayer(int completedLevelCount, int currentCoins, int playerNo);
    void SendCustomEvent();
    void SendCustomEvent(const std::string& message);
    // dic's values are texts or numbers; they are the event's only custom fields.
    void SendCustomEvent(const std::string& message, const std::map<std::string, nlohmann::json>& dic);
};

}  // namespace korveld
