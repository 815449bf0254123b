/*
 * Runs the menu scene's opening state and its button actions. Awake prepares the scenery and frame
 * rate, then Start fills in missing settings, applies them to audio and quality, and decides from
 * stored progress which first-time panels to show. The button methods after that mostly click and
 * switch panels, while a few write to the store, open a page or request a rewarded ad. No menu
 * state is held in the component: what must outlast the scene lives in the store or behind
 * DatabaseManager.
 */
#include "game/menus/MainMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Shown.h"
#include "engine/platform/Application.h"
#include "engine/platform/OpenURL.h"
#include "engine/platform/QualitySettings.h"
#include "game/ads/RewardedAds.h"
#include "game/data/Data_Container.h"
#include "game/data/DatabaseManager.h"
#include "game/data/PlayerDataKeys.h"
#include "game/menus/MenuSound.h"
#include "game/menus/QualityIndex.h"
#include "game/services/TimeFreeze.h"

namespace korveld {

KORVELD_COMPONENT(MainMenu);

void MainMenu::Describe(ComponentType<MainMenu>& t) {
    t.Field("policyPanel", &MainMenu::policyPanel)
        .Field("mainPanel", &MainMenu::mainPanel)
        .Field("loadingPanel", &MainMenu::loadingPanel)
        .Field("modeSelectionPanel", &MainMenu::modeSelectionPanel)
        .Field("vehicleSelectionPanel", &MainMenu::vehicleSelectionPanel)
        .Field("dailyRewardPanel", &MainMenu::dailyRewardPanel)
        .Field("settingsPanel", &MainMenu::settingsPanel)
        .Field("quitPanel", &MainMenu::quitPanel)
        .Field("playerInfoPanel", &MainMenu::playerInfoPanel)
        .Field("tutorialPanel", &MainMenu::tutorialPanel)
        .Field("modeTutorialPanel", &MainMenu::modeTutorialPanel)
        .Field("env", &MainMenu::env)
        .Operation("Play", &MainMenu::Play)
        .Operation("PlayTutorial", &MainMenu::PlayTutorial)
        .Operation("OpenDailyReward", &MainMenu::OpenDailyReward)
        .Operation("BackFromModeSelection", &MainMenu::BackFromModeSelection)
        .Operation("OpenSettings", &MainMenu::OpenSettings)
        .Operation("CloseSettings", &MainMenu::CloseSettings)
        .Operation("RateUs", &MainMenu::RateUs)
        .Operation("MoreGame", &MainMenu::MoreGame)
        .Operation("OpenPrivacyPolicy", &MainMenu::OpenPrivacyPolicy)
        .Operation("Quit", &MainMenu::Quit)
        .Operation("QuitYes", &MainMenu::QuitYes)
        .Operation("QuitNo", &MainMenu::QuitNo)
        .Operation("AcceptPolicy", &MainMenu::AcceptPolicy)
        .Operation("DeclinePolicy", &MainMenu::DeclinePolicy)
        .Operation("ShowRewardAdForCoins", &MainMenu::ShowRewardAdForCoins);
}


void MainMenu::Awake() {
    Show(env, true);
    Application::SetTargetFrameRate(60);
}

void MainMenu::Start() {
    // Game time runs as the freezes still held say: the menu writes no time
    // scale of its own, but puts the clock back in line with the holds (a
    // pause released its hold when its scene went away).
    TimeFreeze::Current().Apply();
    KeyValueStore& store = World::Current().store();
    // Presence is tested rather than value, so a stored volume of 0 survives as the player's
    // choice and is not put back to 1. These writes must come before the reads further down, whose
    // own fallback for the volume is 0: without them a first start would be silent.
    if (!store.HasKey(keys::Sound.name)) keys::Sound.Set(store, 1.0f);
    if (!store.HasKey(keys::Controls.name)) keys::Controls.Set(store, 0);
    if (!store.HasKey(keys::QualityLevel.name)) keys::QualityLevel.Set(store, 3);
    // Only the presence of the key counts here, whatever value it holds, which is why AcceptPolicy
    // merely has to write it once.
    Show(policyPanel, !store.HasKey(keys::PrivacyPolicy.name));
    Show(playerInfoPanel, !DatabaseManager::Get().IsUserInfoSet());
    AudioListener::SetVolume(store.GetFloat(keys::Sound.name, 0.0f));
    // The first-start step 3 becomes engine index 2, the highest step the menus use.
    ApplyStoredQualityStep(store.GetInt(keys::QualityLevel.name, 3));
    // A tutorial value of 0 brings up both hints at once, and LevelSelection tests the same value
    // for its own hint.
    if (DatabaseManager::Get().GetTutorialValue() == 0) {
        Show(tutorialPanel, true);
        Show(modeTutorialPanel, true);
    }
}

void MainMenu::Play() {
    MenuSound::Click();
    Show(modeSelectionPanel, true);
    Show(mainPanel, false);
}

// Skips mode selection, so the mode has to be set here. It is stored before the loading panel
// appears, so that anything the panel starts already finds Career as the current mode.
void MainMenu::PlayTutorial() {
    MenuSound::Click();
    DatabaseManager::Get().SetCurrentMode(keys::kCareerMode);
    Show(loadingPanel, true);
    Show(mainPanel, false);
}

void MainMenu::OpenDailyReward() {
    MenuSound::Click();
    Show(dailyRewardPanel, true);
}

// Brings back only the main panel; ModeSelection::Back is the method that hides the mode panel
// itself.
void MainMenu::BackFromModeSelection() {
    MenuSound::Click();
    Show(mainPanel, true);
}

void MainMenu::OpenSettings() {
    MenuSound::Click();
    Show(settingsPanel, true);
}

void MainMenu::CloseSettings() {
    MenuSound::Click();
    Show(settingsPanel, false);
}

void MainMenu::RateUs() {
    MenuSound::Click();
    OpenURL("market://details?id=" + Application::identifier());
}

void MainMenu::MoreGame() {
    MenuSound::Click();
    OpenURL(DatabaseManager::Get().moreGamesURL);
}

void MainMenu::OpenPrivacyPolicy() {
    MenuSound::Click();
    OpenURL(DatabaseManager::Get().privacyPolicyURL);
}

void MainMenu::Quit() { Show(quitPanel, true); }
void MainMenu::QuitYes() { Application::Quit(); }
void MainMenu::QuitNo() { Show(quitPanel, false); }

// Writing the key is what keeps the panel from returning at the next start. Declining writes
// nothing, so the question is asked again next time.
void MainMenu::AcceptPolicy() {
    Show(policyPanel, false);
    keys::PrivacyPolicy.Set(World::Current().store(), 1);
}

void MainMenu::DeclinePolicy() { Application::Quit(); }

// The id is set before the ad is requested, so code that reads it once Show has begun finds the
// main menu as the source of the reward.
void MainMenu::ShowRewardAdForCoins() {
    Data_Container::Get().currentRewardedAdId = RewardId::MainMenuVideo;
    RewardedAds::Show(true);
}

}  // namespace korveld
