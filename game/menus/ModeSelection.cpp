/*
 * Decides whether Open World may be entered and passes the chosen mode on to vehicle selection.
 * IsOpenWorldUnlocked is the single rule behind both the badge set in OnEnable and the check in
 * SelectMode, so what the player sees and what a press does follow the same counters.
 */
#include "game/menus/ModeSelection.h"

#include "game/data/DatabaseManager.h"
#include "game/data/PlayerDataKeys.h"
#include "game/data/Progress.h"

namespace korveld {

KORVELD_COMPONENT(ModeSelection);

void ModeSelection::Describe(ComponentType<ModeSelection>& t) {
    t.Field("mainPanel", &ModeSelection::mainPanel)
        .Field("modeLockPanel", &ModeSelection::modeLockPanel)
        .Field("vehicleSelectionPanel", &ModeSelection::vehicleSelectionPanel)
        .Field("levelSelectionPanel", &ModeSelection::levelSelectionPanel)
        .Field("openWorldLockBadge", &ModeSelection::openWorldLockBadge)
        .Operation("SelectMode", &ModeSelection::SelectMode)
        .Operation("Back", &ModeSelection::Back)
        .Operation("DisableModeLockPanel", &ModeSelection::DisableModeLockPanel);
}

// Either condition is enough: stored Open World progress keeps the mode open even when the Career
// counter is below the threshold.
bool ModeSelection::IsOpenWorldUnlocked() {
    DatabaseManager& data = DatabaseManager::Get();
    return data.GetCareerLevelsUnlocked() >= progress::kCareerCountThatOpensOpenWorld ||
           data.GetOpenWorldLevelsUnlocked() > 0;
}

void ModeSelection::OnEnable() {
    if (openWorldLockBadge) openWorldLockBadge->SetActive(!IsOpenWorldUnlocked());
}

void ModeSelection::SelectMode(int i) {
    // The refusal returns before the mode is stored, so the earlier mode stays current and this
    // panel stays up beneath the lock panel. Other values of i pass straight through to the store.
    if (i == keys::kOpenWorldMode && !IsOpenWorldUnlocked()) {
        if (modeLockPanel) modeLockPanel->SetActive(true);
        return;
    }
    DatabaseManager::Get().SetCurrentMode(i);
    if (vehicleSelectionPanel) vehicleSelectionPanel->SetActive(true);
    gameObject().SetActive(false);
}

void ModeSelection::Back() {
    gameObject().SetActive(false);
    if (mainPanel) mainPanel->SetActive(true);
}

void ModeSelection::DisableModeLockPanel() {
    if (modeLockPanel) modeLockPanel->SetActive(false);
}

}  // namespace korveld
