/*
 * Turns each accessor call into one read or write of the current World's key-value store. The
 * typed accessors go through the constants in keys::, which supply the key string and the default
 * for an absent key, while the generic ones take the caller's key and fall back to zero or an
 * empty string. Saved data is held in the store and not in the component, so a manager created on
 * demand by Get() reads the same progress as one placed in a scene.
 */
#include "game/data/DatabaseManager.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/data/PlayerDataKeys.h"
#include "game/util/TextCase.h"

namespace korveld {

KORVELD_COMPONENT(DatabaseManager);

namespace {
// Looked up on each call instead of being held, so the accessors follow whichever World is
// current.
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

// A manager created here has both URL fields empty, because those are plain members and not stored
// keys. Awake hands the new component to the singleton slot, which is how a later call finds it.
DatabaseManager& DatabaseManager::Get() {
    if (DatabaseManager* db = Instance()) return *db;
    Log::Warning("no DatabaseManager in the loaded scenes: one is created for this run");
    return *GameObject::Create("DatabaseManager")->AddComponent<DatabaseManager>();
}

// Both hooks pass the same kSingletonRules that Instance() uses, so the slot is handled under one
// policy; change the rules in the header, not here.
void DatabaseManager::Awake() { SingletonSlot<DatabaseManager>::Created(*this, kSingletonRules); }
void DatabaseManager::OnDestroy() { SingletonSlot<DatabaseManager>::Destroyed(*this, kSingletonRules); }

int DatabaseManager::GetVehicleUnlocked(int i) { return keys::VehicleUnlocked.Get(Store(), i); }
// The index becomes part of the key: SetVehicleUnlocked(3) writes 1 under "Vehicle3".
void DatabaseManager::SetVehicleUnlocked(int i) { keys::VehicleUnlocked.Set(Store(), i, 1); }
int DatabaseManager::GetCurrentVehicle() { return keys::CurrentVehicle.Get(Store()); }
void DatabaseManager::SetCurrentVehicle(int i) { keys::CurrentVehicle.Set(Store(), i); }
int DatabaseManager::GetOpenWorldLevelsUnlocked() { return keys::LevelsUnlocked.Get(Store()); }
// Stores the value as given, even when it is lower than the present one. The value is a level
// index, so 0 means that level 0 alone is open.
void DatabaseManager::SetOpenWorldLevelsUnlocked(int i) { keys::LevelsUnlocked.Set(Store(), i); }
int DatabaseManager::GetCareerLevelsUnlocked() { return keys::CareerLevelsUnlocked.Get(Store()); }
void DatabaseManager::SetCareerLevelsUnlocked(int i) { keys::CareerLevelsUnlocked.Set(Store(), i); }
int DatabaseManager::CurrentLevel() { return keys::CurrentLevel.Get(Store()); }
void DatabaseManager::SetCurrentLevel(int i) { keys::CurrentLevel.Set(Store(), i); }
int DatabaseManager::CurrentMode() { return keys::Mode.Get(Store()); }
void DatabaseManager::SetCurrentMode(int mode) { keys::Mode.Set(Store(), mode); }

int DatabaseManager::GetGameEarning() { return keys::GameEarning.Get(Store()); }
// Not a plain setter: with 250 stored, passing 100 leaves 350. At the upper limit the total wraps,
// so 2147483647 plus 1 is stored as -2147483648.
void DatabaseManager::SetGameEarning(int value) {
    // Plain 32-bit arithmetic as stored, without the undefined overflow of signed addition.
    keys::GameEarning.Set(Store(),
                          static_cast<int32_t>(static_cast<uint32_t>(GetGameEarning()) + static_cast<uint32_t>(value)));
}
float DatabaseManager::GetDistanceTravelled() { return keys::DistanceTravelled.Get(Store()); }
void DatabaseManager::SetDistanceTravelled(float value) {
    keys::DistanceTravelled.Set(Store(), GetDistanceTravelled() + value);
}

// The key goes unchanged into the same store as the named constants. Writing "Coins" through
// SetGenericInt would change the wallet's balance without raising onCoinsUpdate.
int DatabaseManager::GetGenericInt(const std::string& key) { return Store().GetInt(key, 0); }
void DatabaseManager::SetGenericInt(const std::string& key, int value) { Store().SetInt(key, value); }
float DatabaseManager::GetGenericFloat(const std::string& key) { return Store().GetFloat(key, 0.0f); }
void DatabaseManager::SetGenericFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
std::string DatabaseManager::GetGenericString(const std::string& key) { return Store().GetString(key, ""); }
void DatabaseManager::SetGenericString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}

// Upper-casing happens on writing; the getter returns the stored text as it is.
void DatabaseManager::SetPlayerName(const std::string& name) { keys::PlayerName.Set(Store(), ToUpperUtf8(name)); }
std::string DatabaseManager::GetPlayerName() { return keys::PlayerName.Get(Store()); }
void DatabaseManager::SetPlayerImage(int value) { keys::PlayerImage.Set(Store(), value); }
int DatabaseManager::GetPlayerImage() { return keys::PlayerImage.Get(Store()); }
void DatabaseManager::SetCompanyName(const std::string& name) { keys::CompanyName.Set(Store(), ToUpperUtf8(name)); }
std::string DatabaseManager::GetCompanyName() { return keys::CompanyName.Get(Store()); }
void DatabaseManager::SetCompanyImage(int value) { keys::CompanyImage.Set(Store(), value); }
int DatabaseManager::GetCompanyImage() { return keys::CompanyImage.Get(Store()); }
bool DatabaseManager::IsUserInfoSet() { return keys::UserInfoSet.Get(Store()) != 0; }
void DatabaseManager::SetUserInfo() { keys::UserInfoSet.Set(Store(), 1); }
int DatabaseManager::GetTutorialValue() { return keys::Tutorial.Get(Store()); }
void DatabaseManager::SetTutorialValue() { keys::Tutorial.Set(Store(), 1); }

}  // namespace korveld
