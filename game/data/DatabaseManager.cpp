#include "game/data/DatabaseManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/util/TextCase.h"

namespace korveld {

KORVELD_COMPONENT(DatabaseManager);

namespace {
KeyValueStore& Store() { return World::Current().store(); }
}  // namespace

void DatabaseManager::Describe(ComponentType<DatabaseManager>& t) {
    t.Field("moreGamesURL", &DatabaseManager::moreGamesURL)
        .Field("privacyPolicyURL", &DatabaseManager::privacyPolicyURL)
        .Operation("SetVehicleUnlocked", &DatabaseManager::SetVehicleUnlocked)
        .Operation("SetCurrentVehicle", &DatabaseManager::SetCurrentVehicle)
        .Operation("SetCurrentLevel", &DatabaseManager::SetCurrentLevel)
        .Operation("SetCurrentMode", &DatabaseManager::SetCurrentMode)
        .Operation("SetUserInfo", &DatabaseManager::SetUserInfo)
        .Operation("SetTutorialValue", &DatabaseManager::SetTutorialValue);
}

DatabaseManager& DatabaseManager::Get() {
    if (DatabaseManager* db = Instance()) return *db;
    Log::Warning("no DatabaseManager in the loaded scenes: one is created for this run");
    return *GameObject::Create("DatabaseManager")->AddComponent<DatabaseManager>();
}

void DatabaseManager::Awake() {
    if (!instance_) {
        instance_ = this;
        if (!transform().parent()) DontDestroyOnLoad(&gameObject());
        return;
    }
    if (instance_.Get() != this) Destroy(&gameObject());
}

int DatabaseManager::GetVehicleUnlocked(int i) { return Store().GetInt("Vehicle" + std::to_string(i), 0); }
void DatabaseManager::SetVehicleUnlocked(int i) { Store().SetInt("Vehicle" + std::to_string(i), 1); }
int DatabaseManager::GetCurrentVehicle() { return Store().GetInt("CurrentVehicle", 0); }
void DatabaseManager::SetCurrentVehicle(int i) { Store().SetInt("CurrentVehicle", i); }
int DatabaseManager::GetOpenWorldLevelsUnlocked() { return Store().GetInt("LevelsUnlocked", 0); }
void DatabaseManager::SetOpenWorldLevelsUnlocked(int i) { Store().SetInt("LevelsUnlocked", i); }
int DatabaseManager::GetCareerLevelsUnlocked() { return Store().GetInt("CareerLevelsUnlocked", 0); }
void DatabaseManager::SetCareerLevelsUnlocked(int i) { Store().SetInt("CareerLevelsUnlocked", i); }
int DatabaseManager::CurrentLevel() { return Store().GetInt("CurrentLevel", 0); }
void DatabaseManager::SetCurrentLevel(int i) { Store().SetInt("CurrentLevel", i); }
int DatabaseManager::CurrentMode() { return Store().GetInt("Mode", 0); }
void DatabaseManager::SetCurrentMode(int mode) { Store().SetInt("Mode", mode); }

int DatabaseManager::GetGameEarning() { return Store().GetInt("GameEarning", 0); }
void DatabaseManager::SetGameEarning(int value) {
    // Plain 32-bit arithmetic as stored, without the undefined overflow of signed addition.
    Store().SetInt("GameEarning", static_cast<int32_t>(static_cast<uint32_t>(GetGameEarning()) + static_cast<uint32_t>(value)));
}
float DatabaseManager::GetDistanceTravelled() { return Store().GetFloat("DistanceTravelled", 0.0f); }
void DatabaseManager::SetDistanceTravelled(float value) {
    Store().SetFloat("DistanceTravelled", GetDistanceTravelled() + value);
}

int DatabaseManager::GetGenericInt(const std::string& key) { return Store().GetInt(key, 0); }
void DatabaseManager::SetGenericInt(const std::string& key, int value) { Store().SetInt(key, value); }
float DatabaseManager::GetGenericFloat(const std::string& key) { return Store().GetFloat(key, 0.0f); }
void DatabaseManager::SetGenericFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
std::string DatabaseManager::GetGenericString(const std::string& key) { return Store().GetString(key, ""); }
void DatabaseManager::SetGenericString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}

void DatabaseManager::SetPlayerName(const std::string& name) { Store().SetString("PlayerName", ToUpperUtf8(name)); }
std::string DatabaseManager::GetPlayerName() { return Store().GetString("PlayerName", ""); }
void DatabaseManager::SetPlayerImage(int value) { Store().SetInt("PlayerImage", value); }
int DatabaseManager::GetPlayerImage() { return Store().GetInt("PlayerImage", 0); }
void DatabaseManager::SetCompanyName(const std::string& name) { Store().SetString("CompanyName", ToUpperUtf8(name)); }
std::string DatabaseManager::GetCompanyName() { return Store().GetString("CompanyName", ""); }
void DatabaseManager::SetCompanyImage(int value) { Store().SetInt("CompanyImage", value); }
int DatabaseManager::GetCompanyImage() { return Store().GetInt("CompanyImage", 0); }
bool DatabaseManager::IsUserInfoSet() { return Store().GetInt("UserInfoSet", 0) != 0; }
void DatabaseManager::SetUserInfo() { Store().SetInt("UserInfoSet", 1); }
int DatabaseManager::GetTutorialValue() { return Store().GetInt("Tutorial", 1); }
void DatabaseManager::SetTutorialValue() { Store().SetInt("Tutorial", 1); }

}  // namespace korveld
