/*
 * Lays out the level when the environment wakes and only then raises the flag that the camera
 * target's worldLoaded callback reads; without a level controller it just warns.
 */
#include "game/session/EnvironmentSceneInfo.h"

#include "engine/base/Log.h"
#include "engine/core/Registry.h"
#include "game/session/GameManager.h"

namespace korveld {

KORVELD_COMPONENT(EnvironmentSceneInfo);

void EnvironmentSceneInfo::Awake() {
    GameManager* level = GameManager::Instance();
    if (!level) {
        Log::Warning("the environment was loaded without a level controller");
        return;
    }
    level->PostEnvironmentLoad();
    level->isEnvironmentLoaded = true;
}

}  // namespace korveld
