/*
 * Turns the player's trigger contacts into additive scene loads and unloads. Both directions
 * consult GameManager's list of loaded names, which is the only record used to decide whether a
 * request is made. A name enters or leaves the list when the request is issued, not when the
 * asynchronous work has finished.
 */
#include "game/roadside/AreaScript.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "game/roadside/PlayerContact.h"
#include "game/session/GameManager.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(AreaScript);

void AreaScript::Describe(ComponentType<AreaScript>& t) {
    t.Field("targetObj", &AreaScript::targetObj)
        .Field("targetString", &AreaScript::targetString)
        .Field("environmentStringToLoad", &AreaScript::environmentStringToLoad)
        .Field("treesStringToLoad", &AreaScript::treesStringToLoad)
        .Operation("SetName", &AreaScript::SetName)
        .Operation("SpawnEnv", &AreaScript::SpawnEnv);
}

namespace {

// The list belongs to the level's GameManager, so callers fetch it for each request and do not
// keep the pointer. Without a manager they get null and leave the scenes alone.
std::vector<std::string>* LoadedList() {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        Log::Error("AreaScript: no level controller: area scenes cannot be streamed");
        return nullptr;
    }
    return &gm->levelsStringsCurrentlyLoaded;
}

}  // namespace

void AreaScript::LoadArea(const std::string& scene) {
    std::vector<std::string>* loaded = LoadedList();
    if (!loaded || std::find(loaded->begin(), loaded->end(), scene) != loaded->end()) return;
    SceneManager::LoadSceneAsync(scene, LoadSceneMode::Additive);
    // Recorded without waiting for the load to finish, so another contact in the meantime does not
    // request the same scene again.
    loaded->push_back(scene);
}

void AreaScript::UnloadArea(const std::string& scene) {
    std::vector<std::string>* loaded = LoadedList();
    if (!loaded) return;
    auto it = std::find(loaded->begin(), loaded->end(), scene);
    if (it == loaded->end()) return;
    SceneManager::UnloadSceneAsync(scene);
    loaded->erase(it);
}

void AreaScript::Start() {
    // Only reported: the lighting scene below is still loaded. The trigger handlers return on an
    // empty environment name, so the trees scene is not streamed either.
    if (environmentStringToLoad.empty())
        Log::Error("AreaScript of \"" + gameObject().name +
                   "\": environmentStringToLoad is empty: the area streams nothing");
    LoadArea(kLightingScene);
}

void AreaScript::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || environmentStringToLoad.empty()) return;
    LoadArea(environmentStringToLoad);
    if (treesStringToLoad != kNoScene) LoadArea(treesStringToLoad);
}

void AreaScript::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other) || environmentStringToLoad.empty()) return;
    UnloadArea(environmentStringToLoad);
    if (treesStringToLoad != kNoScene) UnloadArea(treesStringToLoad);
}

void AreaScript::SetName() {
    // Appends instead of replacing: with "Env/" and an object named "Bridge", one call gives
    // "Env/Bridge" and a second "Env/BridgeBridge".
    if (targetObj) targetString += targetObj->name;
}

void AreaScript::SpawnEnv() { Resources::Load(targetString); }

}  // namespace korveld
