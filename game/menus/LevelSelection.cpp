/*
 * Locks and unlocks the level buttons from the current mode's progress counter, and carries the
 * chosen level into the store. OnEnable reruns CheckUnlockLevels, which reads mode and counter
 * afresh, so no lock state is kept in the component between showings. SelectLevel and Back can be
 * reached by name through the operations registered in Describe.
 */
#include "game/menus/LevelSelection.h"

#include "engine/core/Transform.h"
#include "game/data/DatabaseManager.h"
#include "game/data/PlayerDataKeys.h"
#include "game/menus/MenuSound.h"

namespace korveld {

KORVELD_COMPONENT(LevelSelection);

void LevelSelection::Describe(ComponentType<LevelSelection>& t) {
    t.Field("vehicleSelectionPanel", &LevelSelection::vehicleSelectionPanel)
        .Field("modeSelectionPanel", &LevelSelection::modeSelectionPanel)
        .Field("loadingPanel", &LevelSelection::loadingPanel)
        .Field("tutorialPanel", &LevelSelection::tutorialPanel)
        .Field("levelButtons", &LevelSelection::levelButtons)
        .Field("careerLevelCount", &LevelSelection::careerLevelCount)
        .Field("openWorldLevelCount", &LevelSelection::openWorldLevelCount)
        .Operation("CheckUnlockLevels", &LevelSelection::CheckUnlockLevels)
        .Operation("SelectLevel", &LevelSelection::SelectLevel)
        .Operation("Back", &LevelSelection::Back);
}

void LevelSelection::Awake() {
    if (tutorialPanel && DatabaseManager::Get().GetTutorialValue() == 0) tutorialPanel->SetActive(true);
}

void LevelSelection::OnEnable() { CheckUnlockLevels(); }

void LevelSelection::CheckUnlockLevels() {
    DatabaseManager& data = DatabaseManager::Get();
    const bool career = keys::IsCareer(data.CurrentMode());
    const int unlocked = career ? data.GetCareerLevelsUnlocked() : data.GetOpenWorldLevelsUnlocked();
    const int made = career ? careerLevelCount : openWorldLevelCount;
    for (size_t b = 0; b < levelButtons.size(); ++b) {
        Button* button = levelButtons[b].Get();
        if (!button) continue;
        // The counter is compared inclusively, so a counter of 0 still opens button 0. With
        // unlocked 2 and made 5, buttons 0 to 2 are open and 3 onwards locked; with made 2, button
        // 2 is locked as well.
        const bool locked = unlocked < static_cast<int>(b) || (made > 0 && static_cast<int>(b) >= made);
        button->SetInteractable(!locked);
        // Children count from 0, so the badge is the second child; a button without one still gets
        // its interactable state.
        if (Transform* badge = button->transform().GetChild(1)) badge->gameObject().SetActive(locked);
    }
}

void LevelSelection::SelectLevel(int i) {
    if (loadingPanel) loadingPanel->SetActive(true);
    DatabaseManager::Get().SetCurrentLevel(i);
    MenuSound::Click();
}

void LevelSelection::Back() {
    if (vehicleSelectionPanel) vehicleSelectionPanel->SetActive(true);
    gameObject().SetActive(false);
    MenuSound::Click();
}

}  // namespace korveld
