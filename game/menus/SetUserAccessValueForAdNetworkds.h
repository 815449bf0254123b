// The first-launch consent screen of the first scene: on the first launch it
// holds game time frozen and shows the consent panel until the player says
// yes or no; the answer is stored ("IsConsentSetted" = 1, "ConsentValue" 1 or
// 0) and the loader moves on to the next scene. On later launches the panel
// stays hidden and the loader starts at once. It also keeps the screen from
// sleeping while the game runs.
#pragma once

#include "engine/core/GameObject.h"
#include "game/ui/SceneLoader.h"
#include "game/services/TimeFreeze.h"
#include "game/util/Singleton.h"

namespace korveld {

class SetUserAccessValueForAdNetworkds : public Singleton<SetUserAccessValueForAdNetworkds> {
public:
    Ref<GameObject> consentPanelToEnable;
    Ref<SceneLoader> sceneLoader;

    void Awake() override;
    void OnDisable() override;

    void SetConsentToYes();
    void SetConsentToNo();
    void PostUserAction();

    static void Describe(ComponentType<SetUserAccessValueForAdNetworkds>& t);

private:
    void Answer(int value);
    FreezeHold frozen_;  // game time stands still while the panel waits
};

}  // namespace korveld
