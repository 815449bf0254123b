// The player's saved progress, current choices and profile: one typed getter
// and setter per persistent key. Every call reads or writes the store at once;
// there is no cache and no save step. The instance made in the first scene
// that has one survives scene changes; a later copy removes its own object.
#pragma once

#include "game/util/Singleton.h"

#include <string>

namespace korveld {

class DatabaseManager : public Component {
public:
    // The first manager to wake is registered and, standing at the root, kept
    // across scene changes; a later one removes its whole object. No search.
    static constexpr SingletonRules kSingletonRules{.duplicate = SingletonRules::Duplicate::RemoveObject,
                                                    .clearOnAnyDestruction = false,
                                                    .searchWhenEmpty = false,
                                                    .keepRegisteredRootAcrossScenes = true};
    static DatabaseManager* Instance() { return SingletonSlot<DatabaseManager>::Instance(kSingletonRules); }
    // The registered manager, or a new one (with a warning) when no scene has one.
    static DatabaseManager& Get();

    std::string moreGamesURL;      // opened by the main menu's more-games button
    std::string privacyPolicyURL;  // opened by the main menu's privacy-policy button

    void Awake() override;
    void OnDestroy() override;

    int GetVehicleUnlocked(int i);
    void SetVehicleUnlocked(int i);  // writes 1; nothing clears it
    int GetCurrentVehicle();
    void SetCurrentVehicle(int i);
    int GetOpenWorldLevelsUnlocked();
    void SetOpenWorldLevelsUnlocked(int i);
    int GetCareerLevelsUnlocked();
    void SetCareerLevelsUnlocked(int i);
    int CurrentLevel();
    void SetCurrentLevel(int i);
    // 0 is Open World; any other value is Career.
    int CurrentMode();
    void SetCurrentMode(int mode);

    int GetGameEarning();
    void SetGameEarning(int value);  // adds value to the stored total
    float GetDistanceTravelled();
    void SetDistanceTravelled(float value);  // adds value (metres) to the stored total

    int GetGenericInt(const std::string& key);
    void SetGenericInt(const std::string& key, int value);
    float GetGenericFloat(const std::string& key);
    void SetGenericFloat(const std::string& key, float value);
    std::string GetGenericString(const std::string& key);
    void SetGenericString(const std::string& key, const std::string& value);

    // Names are stored with every letter upper-cased, UTF-8 aware ("zoë" is stored "ZOË").
    void SetPlayerName(const std::string& name);
    std::string GetPlayerName();
    void SetPlayerImage(int value);
    int GetPlayerImage();
    void SetCompanyName(const std::string& name);
    std::string GetCompanyName();
    void SetCompanyImage(int value);
    int GetCompanyImage();
    bool IsUserInfoSet();
    void SetUserInfo();
    // 1 (done or not wanted) when absent: a fresh install skips the tutorial.
    int GetTutorialValue();
    void SetTutorialValue();

    static void Describe(ComponentType<DatabaseManager>& t);
};

}  // namespace korveld
