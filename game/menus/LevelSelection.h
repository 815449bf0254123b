// The level panel: one button per level of the current mode, open up to the
// mode's unlocked counter and locked (not interactable, lock badge shown)
// beyond it. The lock state is read again every time the panel shows, so a
// level unlocked in the last game shows open. Choosing a level stores it and
// shows the loading panel, which loads the gameplay scene.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"

#include <vector>

namespace korveld {

class LevelSelection : public Component {
public:
    Ref<GameObject> vehicleSelectionPanel, modeSelectionPanel, loadingPanel, tutorialPanel;
    std::vector<Ref<Button>> levelButtons;  // in level order; each button's child 1 is its lock badge
    // Levels the game has per mode; buttons past them stay locked whatever the
    // counter says, so no button loads a level that does not exist. 0: every button.
    int careerLevelCount = 0, openWorldLevelCount = 0;

    void Awake() override;
    void OnEnable() override;

    void CheckUnlockLevels();
    void SelectLevel(int i);
    void Back();

    static void Describe(ComponentType<LevelSelection>& t);
};

}  // namespace korveld
