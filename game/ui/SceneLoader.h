// The loading screen: loads a scene in the background behind a progress bar
// and a percentage, and holds the new scene back until the screen has been
// shown for waitTimeToLoad seconds (and, when so set, until the player taps).
// The progress shown is the share of that time, not the engine's progress.
#pragma once

#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace korveld {

class SceneLoader : public Component {
public:
    std::string sceneName_s;
    Ref<Image> loadingBar_I;
    Ref<Text> loadingValue_T;
    bool executeInStart = false;
    bool autoLoadNextSceneOnComplete = true;
    float waitTimeToLoad = 5;          // seconds the screen is shown at least
    float sceneLoaderEnabledTime = 0;  // seconds since last enabled, capped while a load runs

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void LoadScene();
    void LoadScene(const std::string& sceneName);
    void LoadScene(const std::string& sceneName, LoadSceneMode loadSceneMode);
    void TapToContinue();

    static void Describe(ComponentType<SceneLoader>& t);

private:
    Sequence Loading(LoadSceneMode mode);
};

}  // namespace korveld
