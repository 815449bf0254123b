// The profile panel: the player's name and company name, a picture and a
// logo. The profile is complete once all four are given and saved; an
// incomplete save shows the hints of the missing parts and a message for 2
// seconds of game time (pressing save again meanwhile adds hints but does
// not restart the 2 seconds). Names are stored upper-cased while typed.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <vector>

namespace korveld {

class PlayerInfo : public Component {
public:
    Ref<GameObject> m_Panel, enterFullInfoMsg, playersPanel, companiesPanel, playerOutline, companyOutline;
    std::vector<Ref<GameObject>> playersGlow, companyLogoGlow;
    Ref<GameObject> playerNameHelp, playerImageHelp, companyNameHelp, companyImageHelp;
    Ref<InputField> playerInputField, companyInputField;
    int currentPlayerSelected = 0, currentCompanySelected = 0;
    bool isPlayerSelected = false, isCompanySelected = false;
    // The choosable pictures and logos; the summary takes the chosen one's look.
    std::vector<Ref<Image>> playerSprites, companySprites;
    Ref<Text> playerNameTextFinal, companyNameTextFinal;
    Ref<Image> playerImageFinal, companyImageFinal;
    SequenceHandle disableErrorMessageSequence;

    void Start() override;

    void OpenPlayerInfoPanel();
    void OpenPlayersPanel();
    void OpenCompaniesPanel();
    void SelectPlayer(int i);
    void SelectCompanyLogo(int i);
    void SetPlayerName();
    void SetCompanyName();
    void Save();

    static void Describe(ComponentType<PlayerInfo>& t);

private:
    void RefreshSummary();
    Sequence DisableErrorMessage();
};

}  // namespace korveld
