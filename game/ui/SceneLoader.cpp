/*
 * Times a scene load against a clock of its own. Update advances sceneLoaderEnabledTime, and the
 * Loading sequence reads it each frame to draw the progress and decide when the new scene may
 * activate. The LoadScene overloads only store the name and start that sequence; TapToContinue
 * sets a flag it polls.
 */
#include "game/ui/SceneLoader.h"

#include "engine/core/Time.h"

namespace korveld {

KORVELD_COMPONENT(SceneLoader);

void SceneLoader::Describe(ComponentType<SceneLoader>& t) {
    t.Field("sceneName_s", &SceneLoader::sceneName_s)
        .Field("loadingBar_I", &SceneLoader::loadingBar_I)
        .Field("loadingValue_T", &SceneLoader::loadingValue_T)
        .Field("executeInStart", &SceneLoader::executeInStart)
        .Field("autoLoadNextSceneOnComplete", &SceneLoader::autoLoadNextSceneOnComplete)
        .Field("waitTimeToLoad", &SceneLoader::waitTimeToLoad)
        .Operation("LoadScene", static_cast<void (SceneLoader::*)(const std::string&)>(&SceneLoader::LoadScene))
        .Operation("TapToContinue", &SceneLoader::TapToContinue);
}

void SceneLoader::OnEnable() { sceneLoaderEnabledTime = 0; }

void SceneLoader::Start() {
    if (executeInStart) LoadScene();
}

void SceneLoader::Update() { sceneLoaderEnabledTime += Time::deltaTime(); }

void SceneLoader::LoadScene() { StartSequence(Loading(LoadSceneMode::Single)); }

void SceneLoader::LoadScene(const std::string& sceneName) {
    sceneName_s = sceneName;
    LoadScene();
}

// Loading reads sceneName_s a frame later, so another call made before then changes which scene
// this one loads.
void SceneLoader::LoadScene(const std::string& sceneName, LoadSceneMode loadSceneMode) {
    sceneName_s = sceneName;
    StartSequence(Loading(loadSceneMode));
}

// The flag is not cleared afterwards, so later loads by this component no longer wait for a tap.
void SceneLoader::TapToContinue() { autoLoadNextSceneOnComplete = true; }

Sequence SceneLoader::Loading(LoadSceneMode mode) {
    const bool adding = mode == LoadSceneMode::Additive;
    co_await NextFrame();
    std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync(sceneName_s, mode);
    // Holds the scene back until the check at the end of the loop lets it through.
    operation->allowSceneActivation = false;
    while (true) {
        if (operation->isDone()) {
            if (adding) gameObject().SetActive(false);
            co_return;
        }
        // Keeps the divisions below from dividing by zero when waitTimeToLoad is 0.
        const float wait = waitTimeToLoad > 0 ? waitTimeToLoad : 0.0001f;
        // Update keeps adding time, so the clock is pulled back whenever it passes the limit: with
        // a 5 s wait, 5.01 becomes 5. The bar then gets exactly 1 and the >= test below still
        // holds.
        if (sceneLoaderEnabledTime > waitTimeToLoad) {
            sceneLoaderEnabledTime = waitTimeToLoad;
        } else if (loadingValue_T) {
            // A hair of slack, so 2.5 s of 1/60 s frames reads 50 and not 49.
            int percent = static_cast<int>(sceneLoaderEnabledTime / wait * 100 + 1e-3f);
            loadingValue_T->text =
                std::string(adding ? "LOADING Assets...     " : "LOADING...     ") + std::to_string(percent) + "%";
        }
        if (loadingBar_I) loadingBar_I->SetFillAmount(sceneLoaderEnabledTime / wait);
        // All three must hold in the same frame: loaded to 0.9, allowed to continue, and shown
        // long enough.
        if (operation->progress() >= 0.9f && autoLoadNextSceneOnComplete && sceneLoaderEnabledTime >= waitTimeToLoad)
            operation->allowSceneActivation = true;
        co_await NextFrame();
    }
}

}  // namespace korveld
