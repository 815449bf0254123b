// Progression and design events to GameAnalytics. The newest controller
// registers itself at creation (an older one is not removed) and survives
// scene changes; the service starts when a controller starts.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

#include <map>
#include <string>

namespace korveld {

class GameAnalyticsController : public Component {
public:
    static GameAnalyticsController* Instance();

    void Awake() override;
    void Start() override;

    // Progression levels "ModeNo" + mode, "EnvironmentNo" + environment, "LevelNo" + level.
    void LevelStartEvent(const std::string& modeNo, const std::string& environmentNo, const std::string& levelNo);
    void LevelCompleteEvent(const std::string& modeNo, const std::string& environmentNo, const std::string& levelNo);
    void LevelFailEvent(const std::string& modeNo, const std::string& environmentNo, const std::string& levelNo);
    void LevelStartEvent(int modeNo, int environmentNo, int levelNo);
    void LevelCompleteEvent(int modeNo, int environmentNo, int levelNo);
    void LevelFailEvent(int modeNo, int environmentNo, int levelNo);

    void UnlockOneWeaponOrVehicleOrPlayer(int completedLevelCount, int currentCoins, int playerNo);
    void SendCustomEvent();
    void SendCustomEvent(const std::string& message);
    void SendCustomEvent(const std::string& message, const std::map<std::string, std::string>& dic);

private:
    static inline Ref<GameAnalyticsController> instance_;
};

}  // namespace korveld
