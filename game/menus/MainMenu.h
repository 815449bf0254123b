// The main menu: the menu scene's main panel and its side panels (privacy
// policy, profile, settings, daily reward, quit, tutorial hints). When the
// menu starts it writes the first-start settings that are absent, applies
// the stored volume and quality, and shows the policy and profile panels
// until the player has accepted and saved them. Every choice goes straight
// to the store; the panels are independent and may show together.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace korveld {

class MainMenu : public Component {
public:
    Ref<GameObject> policyPanel, mainPanel, loadingPanel, modeSelectionPanel, vehicleSelectionPanel, dailyRewardPanel,
        settingsPanel, quitPanel, playerInfoPanel, tutorialPanel, modeTutorialPanel, env;

    void Awake() override;
    void Start() override;

    void Play();
    void PlayTutorial();
    void OpenDailyReward();
    void BackFromModeSelection();
    void OpenSettings();
    void CloseSettings();
    void RateUs();
    void MoreGame();
    void OpenPrivacyPolicy();
    void Quit();
    void QuitYes();
    void QuitNo();
    void AcceptPolicy();
    void DeclinePolicy();
    void ShowRewardAdForCoins();

    static void Describe(ComponentType<MainMenu>& t);
};

}  // namespace korveld
