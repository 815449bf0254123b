/*
 * Fills the statistics labels from the database and the wallet. Opening the panel activates it and
 * then runs SetStats, which reads the figures afresh, so nothing is cached between openings. A
 * label that is not set is skipped without affecting the others.
 */
#include "game/menus/StatsManager.h"

#include "game/data/Data_Container.h"
#include "game/data/DatabaseManager.h"

#include <cstdio>

namespace korveld {

KORVELD_COMPONENT(StatsManager);

void StatsManager::Describe(ComponentType<StatsManager>& t) {
    t.Field("statsPanel", &StatsManager::statsPanel)
        .Field("trucksOwnedText", &StatsManager::trucksOwnedText)
        .Field("levelsCompletedText", &StatsManager::levelsCompletedText)
        .Field("totalMoneyEarnedText", &StatsManager::totalMoneyEarnedText)
        .Field("distanceTravelledText", &StatsManager::distanceTravelledText)
        .Field("companyWorthText", &StatsManager::companyWorthText)
        .Operation("OpenStatsPanel", &StatsManager::OpenStatsPanel)
        .Operation("CloseStatsPanel", &StatsManager::CloseStatsPanel)
        .Operation("SetStats", &StatsManager::SetStats);
}

void StatsManager::OpenStatsPanel() {
    if (statsPanel) statsPanel->SetActive(true);
    SetStats();
}

void StatsManager::CloseStatsPanel() {
    if (statsPanel) statsPanel->SetActive(false);
}

namespace {
// Pads to at least two digits: 7 becomes "07", while 123 stays "123". The buffer has room for the
// longest int with its sign.
std::string TwoDigits(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}
}  // namespace

void StatsManager::SetStats() {
    DatabaseManager& db = DatabaseManager::Get();
    // The count starts at 1 and gains one for each index from 0 to 9 whose stored flag is exactly
    // 1, so flags on 2 and 4 give 3, shown as "03".
    int owned = 1;
    for (int i = 0; i <= 9; ++i) owned += db.GetVehicleUnlocked(i) == 1;
    if (trucksOwnedText) trucksOwnedText->text = TwoDigits(owned);
    if (levelsCompletedText)
        levelsCompletedText->text = TwoDigits(db.GetOpenWorldLevelsUnlocked() + db.GetCareerLevelsUnlocked() + 1);
    if (distanceTravelledText) {
        char km[32];
        // The stored distance is divided by 1000 and rounded to two decimals: 1500 shows as "1.50
        // KM".
        std::snprintf(km, sizeof km, "%.2f KM", db.GetDistanceTravelled() / 1000.0f);
        distanceTravelledText->text = km;
    }
    if (totalMoneyEarnedText) totalMoneyEarnedText->text = std::to_string(db.GetGameEarning());
    if (companyWorthText) companyWorthText->text = std::to_string(Data_Container::Get().Coins());
}

}  // namespace korveld
