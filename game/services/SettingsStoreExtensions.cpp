/*
 * Keeps the quality profile in the preference store. Memory size and the three levels are seeded
 * once, guarded by the presence of their keys, while the native size is guarded by a flag of its
 * own. The plain setters overwrite; the Initialize ones leave an existing value alone.
 */
#include "game/services/SettingsStoreExtensions.h"

#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Screen.h"
#include "game/services/ServiceKeys.h"

namespace korveld {
namespace {


// Tests for the key and not for its value, so a stored 0 counts as set and is kept.
void Initialize(const keys::IntKey& key, int value) {
    if (!Prefs().HasKey(key.name)) key.Set(Prefs(), value);
}

void StoreNativeResolution() {
    // After a resolution cut the screen may report the smaller size; reading it again would shrink
    // the base of later cuts.
    if (keys::IsResSetted.Get(Prefs()) != 0) return;
    const Resolution native = Screen::currentResolution();
    keys::NativeWidth.Set(Prefs(), native.width);
    keys::NativeHeight.Set(Prefs(), native.height);
    // Set last, so a flag of 1 means both sizes were written before it.
    keys::IsResSetted.Set(Prefs(), 1);
}

}  // namespace

int SettingsStoreExtensions::MobileRam() {
    // Whatever figure the device reports first is kept, even 0, and the device is not asked again.
    if (!Prefs().HasKey(keys::MobileRam.name)) keys::MobileRam.Set(Prefs(), DeviceInfo::graphicsMemorySize());
    return keys::MobileRam.Get(Prefs());
}

int SettingsStoreExtensions::CurrentPostProcessingSettings() { return keys::PostProcessingSettings.Get(Prefs()); }
void SettingsStoreExtensions::SetCurrentPostProcessingSettings(int v) { keys::PostProcessingSettings.Set(Prefs(), v); }
int SettingsStoreExtensions::CurrentQualitySettings() { return keys::CurrentQualitySettings.Get(Prefs()); }
void SettingsStoreExtensions::SetCurrentQualitySettings(int v) { keys::CurrentQualitySettings.Set(Prefs(), v); }
int SettingsStoreExtensions::CurrentScriptQualitySettings() { return keys::CurrentScriptQualitySettings.Get(Prefs()); }
void SettingsStoreExtensions::SetCurrentScriptQualitySettings(int v) {
    keys::CurrentScriptQualitySettings.Set(Prefs(), v);
}
void SettingsStoreExtensions::InitializePostProcessingSettings(int v) { Initialize(keys::PostProcessingSettings, v); }
void SettingsStoreExtensions::InitializeCurrentQualitySettings(int v) { Initialize(keys::CurrentQualitySettings, v); }
void SettingsStoreExtensions::InitializeCurrentScriptQualitySettings(int v) {
    Initialize(keys::CurrentScriptQualitySettings, v);
}

// Either getter stores both dimensions, so width and height come from the same moment.
int SettingsStoreExtensions::ScreenWidth() {
    StoreNativeResolution();
    return keys::NativeWidth.Get(Prefs());
}

int SettingsStoreExtensions::ScreenHeight() {
    StoreNativeResolution();
    return keys::NativeHeight.Get(Prefs());
}

// An absent key reads as false and any nonzero integer as true; SetBool writes 1 or 0.
bool SettingsStoreExtensions::GetBool(const std::string& key) { return Prefs().GetInt(key, 0) != 0; }
void SettingsStoreExtensions::SetBool(const std::string& key, bool value) { Prefs().SetInt(key, value ? 1 : 0); }

}  // namespace korveld
