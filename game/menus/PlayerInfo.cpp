/*
 * Edits the player's profile and shows a summary of it. Picture and name changes go to
 * DatabaseManager as they are made, while the component keeps only the current selection and two
 * flags saying whether a picture and a logo count as chosen. Save therefore writes no names or
 * pictures: it checks that all four parts are present, marks the profile as set and redraws the
 * summary from the stored values. An incomplete Save starts a timed sequence that shows and then
 * clears the messages.
 */
#include "game/menus/PlayerInfo.h"

#include "engine/core/Shown.h"
#include "game/data/DatabaseManager.h"
#include "game/menus/MenuSound.h"

namespace korveld {

KORVELD_COMPONENT(PlayerInfo);

void PlayerInfo::Describe(ComponentType<PlayerInfo>& t) {
    t.Field("m_Panel", &PlayerInfo::m_Panel)
        .Field("enterFullInfoMsg", &PlayerInfo::enterFullInfoMsg)
        .Field("playersPanel", &PlayerInfo::playersPanel)
        .Field("companiesPanel", &PlayerInfo::companiesPanel)
        .Field("playerOutline", &PlayerInfo::playerOutline)
        .Field("companyOutline", &PlayerInfo::companyOutline)
        .Field("playersGlow", &PlayerInfo::playersGlow)
        .Field("companyLogoGlow", &PlayerInfo::companyLogoGlow)
        .Field("playerNameHelp", &PlayerInfo::playerNameHelp)
        .Field("playerImageHelp", &PlayerInfo::playerImageHelp)
        .Field("companyNameHelp", &PlayerInfo::companyNameHelp)
        .Field("companyImageHelp", &PlayerInfo::companyImageHelp)
        .Field("playerInputField", &PlayerInfo::playerInputField)
        .Field("companyInputField", &PlayerInfo::companyInputField)
        .Field("playerSprites", &PlayerInfo::playerSprites)
        .Field("companySprites", &PlayerInfo::companySprites)
        .Field("playerNameTextFinal", &PlayerInfo::playerNameTextFinal)
        .Field("companyNameTextFinal", &PlayerInfo::companyNameTextFinal)
        .Field("playerImageFinal", &PlayerInfo::playerImageFinal)
        .Field("companyImageFinal", &PlayerInfo::companyImageFinal)
        .Operation("OpenPlayerInfoPanel", &PlayerInfo::OpenPlayerInfoPanel)
        .Operation("OpenPlayersPanel", &PlayerInfo::OpenPlayersPanel)
        .Operation("OpenCompaniesPanel", &PlayerInfo::OpenCompaniesPanel)
        .Operation("SelectPlayer", &PlayerInfo::SelectPlayer)
        .Operation("SelectCompanyLogo", &PlayerInfo::SelectCompanyLogo)
        .Operation("SetPlayerName", &PlayerInfo::SetPlayerName)
        .Operation("SetCompanyName", &PlayerInfo::SetCompanyName)
        .Operation("Save", &PlayerInfo::Save);
}

namespace {
// A stored index outside the editor's list shows nothing rather than reading past it.
template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i].Get() : nullptr;
}
// When At finds no picture for the stored index, the target keeps the sprite and color it already
// had.
void CopyLook(Image* from, const Ref<Image>& to) {
    if (!from || !to) return;
    to->sprite = from->sprite;
    to->color = from->color;
}
// A field that is not assigned counts as empty, so Save treats its name as missing.
bool Empty(const Ref<InputField>& field) { return !field || field->text().empty(); }
}  // namespace

void PlayerInfo::Start() { RefreshSummary(); }

// Reads from DatabaseManager and not from the input fields, so the summary shows what was really
// stored.
void PlayerInfo::RefreshSummary() {
    DatabaseManager& data = DatabaseManager::Get();
    if (playerNameTextFinal) playerNameTextFinal->text = data.GetPlayerName();
    CopyLook(At(playerSprites, data.GetPlayerImage()), playerImageFinal);
    if (companyNameTextFinal) companyNameTextFinal->text = data.GetCompanyName();
    CopyLook(At(companySprites, data.GetCompanyImage()), companyImageFinal);
}

void PlayerInfo::OpenPlayerInfoPanel() {
    DatabaseManager& data = DatabaseManager::Get();
    Show(m_Panel, true);
    // Opening the editor counts the stored picture and logo as chosen, so a player who only edits
    // the names can save without picking them again.
    isPlayerSelected = isCompanySelected = true;
    // Filling the field without notifying keeps the stored name from coming back as if the player
    // had typed it.
    if (playerInputField) playerInputField->SetTextWithoutNotify(data.GetPlayerName());
    if (companyInputField) companyInputField->SetTextWithoutNotify(data.GetCompanyName());
    // SelectPlayer needs this index to know which glow to turn off at the next choice.
    currentPlayerSelected = data.GetPlayerImage();
    currentCompanySelected = data.GetCompanyImage();
}

void PlayerInfo::OpenPlayersPanel() {
    Show(playersPanel, true);
    Show(playerOutline, true);
    Show(companiesPanel, false);
    Show(companyOutline, false);
}

void PlayerInfo::OpenCompaniesPanel() {
    Show(companiesPanel, true);
    Show(companyOutline, true);
    Show(playersPanel, false);
    Show(playerOutline, false);
}

void PlayerInfo::SelectPlayer(int i) {
    // The old glow goes off before the new one goes on, so choosing the same picture twice leaves
    // it lit. In the other order, the second press would turn it dark.
    if (GameObject* glow = At(playersGlow, currentPlayerSelected)) glow->SetActive(false);
    currentPlayerSelected = i;
    if (GameObject* glow = At(playersGlow, i)) glow->SetActive(true);
    // Stored at once, without waiting for Save: closing the panel in another way does not undo the
    // choice.
    DatabaseManager::Get().SetPlayerImage(i);
    isPlayerSelected = true;
}

void PlayerInfo::SelectCompanyLogo(int i) {
    if (GameObject* glow = At(companyLogoGlow, currentCompanySelected)) glow->SetActive(false);
    currentCompanySelected = i;
    if (GameObject* glow = At(companyLogoGlow, i)) glow->SetActive(true);
    DatabaseManager::Get().SetCompanyImage(i);
    isCompanySelected = true;
}

// An emptied field is ignored, so the last name that was not empty stays stored while the player
// clears the text to type a new one. Save looks at the field itself and still reports the name as
// missing.
void PlayerInfo::SetPlayerName() {
    if (!Empty(playerInputField)) DatabaseManager::Get().SetPlayerName(playerInputField->text());
}

void PlayerInfo::SetCompanyName() {
    if (!Empty(companyInputField)) DatabaseManager::Get().SetCompanyName(companyInputField->text());
}

void PlayerInfo::Save() {
    const bool playerName = !Empty(playerInputField), companyName = !Empty(companyInputField);
    if (playerName && companyName && isPlayerSelected && isCompanySelected) {
        Show(m_Panel, false);
        RefreshSummary();
        MenuSound::Click();
        // This is the mark MainMenu::Start looks for when it decides whether to show the profile
        // panel again.
        DatabaseManager::Get().SetUserInfo();
        return;
    }
    if (!playerName) Show(playerNameHelp, true);
    if (!companyName) Show(companyNameHelp, true);
    if (!isPlayerSelected) Show(playerImageHelp, true);
    if (!isCompanySelected) Show(companyImageHelp, true);
    // One sequence runs at a time. A save pressed 1.5 seconds into it adds its hints, and the
    // running sequence hides them half a second later along with the first ones.
    if (!disableErrorMessageSequence.IsRunning()) disableErrorMessageSequence = StartSequence(DisableErrorMessage());
}

Sequence PlayerInfo::DisableErrorMessage() {
    Show(enterFullInfoMsg, true);
    co_await Seconds(1);
    co_await Seconds(1);
    Show(enterFullInfoMsg, false);
    // All four hints are hidden whichever were shown, so hints added by a later press need no
    // sequence of their own.
    for (const Ref<GameObject>* hint : {&playerNameHelp, &companyNameHelp, &playerImageHelp, &companyImageHelp})
        Show(*hint, false);
}

}  // namespace korveld
