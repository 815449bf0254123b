/*
 * Turns the stored graphics memory figure into a tier and the tier into a row of settings. Awake
 * seeds the stored levels and sets the frame rate; Start then cuts the resolution on the weaker
 * tiers and applies the stored quality level, so it relies on Awake having run first.
 */
#include "game/services/HardCoreSystemSettingsController.h"

#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "game/services/SettingsStoreExtensions.h"

namespace korveld {

KORVELD_COMPONENT(HardCoreSystemSettingsController);

// Bounds are inclusive and sit a little above the round sizes: 2048 gives _2GB, 4096 gives _4GB
// and 6144 gives _6GB. Zero or less lands in _2GB, anything above 8399 in _12GB.
RamType HardCoreSystemSettingsController::TierOf(int mb) {
    if (mb <= 2100) return RamType::_2GB;
    if (mb <= 3149) return RamType::_3GB;
    if (mb <= 4149) return RamType::_4GB;
    if (mb <= 6199) return RamType::_6GB;
    if (mb <= 8399) return RamType::_8GB;
    return RamType::_12GB;
}

TierSettings HardCoreSystemSettingsController::SettingsOf(RamType tier) {
    // Rows follow the order of RamType and columns the order of TierSettings, so both must change
    // together. _6GB is index 3: post-processing 3, quality 2, gameplay detail 1, 60 frames.
    static constexpr TierSettings kTable[] = {{0, 0, 0, 30}, {1, 1, 0, 30}, {2, 1, 0, 30},
                                              {3, 2, 1, 60}, {3, 2, 2, 60}, {3, 3, 3, 60}};
    const int i = static_cast<int>(tier);
    // A value outside the enum takes the weakest row instead of reading past the table.
    return kTable[i >= 0 && i < 6 ? i : 0];
}

RamType HardCoreSystemSettingsController::GetCurrentRamType() { return TierOf(SettingsStoreExtensions::MobileRam()); }

void HardCoreSystemSettingsController::InitializeMobileSettings() {
    const TierSettings s = SettingsOf(GetCurrentRamType());
    SettingsStoreExtensions::InitializePostProcessingSettings(s.postProcessing);
    SettingsStoreExtensions::InitializeCurrentQualitySettings(s.quality);
    SettingsStoreExtensions::InitializeCurrentScriptQualitySettings(s.gameplayDetail);
    Application::SetTargetFrameRate(s.frameRate);
}

void HardCoreSystemSettingsController::SetResolutionToCustom(float resPercentage) {
    // Scales the stored native size, not the current one, so repeated calls do not compound.
    const int w = static_cast<int>(static_cast<float>(SettingsStoreExtensions::ScreenWidth()) * resPercentage);
    const int h = static_cast<int>(static_cast<float>(SettingsStoreExtensions::ScreenHeight()) * resPercentage);
    Screen::SetResolution(w, h, Screen::fullScreen());
}

void HardCoreSystemSettingsController::SetResolutionWRT_Height(float height) {
    const float nativeW = static_cast<float>(SettingsStoreExtensions::ScreenWidth());
    const float nativeH = static_cast<float>(SettingsStoreExtensions::ScreenHeight());
    if (nativeH <= 0) return;
    // Width keeps the native aspect: 2000 by 1000 at height 720 gives 1440 by 720.
    Screen::SetResolution(static_cast<int>(nativeW / nativeH * height), static_cast<int>(height), Screen::fullScreen());
}

void HardCoreSystemSettingsController::Awake() {
    Singleton<HardCoreSystemSettingsController>::Awake();
    // The base Awake can leave this object destroyed, and then it must not touch the settings.
    if (destroyed() || !doRunOnStart) return;
    InitializeMobileSettings();
}

void HardCoreSystemSettingsController::Start() {
    if (!doRunOnStart) return;
    const RamType tier = GetCurrentRamType();
    if (tier == RamType::_2GB)
        SetResolutionToCustom(0.7f);
    else if (tier == RamType::_3GB || tier == RamType::_4GB)
        SetResolutionWRT_Height(720);
    // Reads the stored level, not the tier's row, so a level changed since the first run wins.
    QualitySettings::SetQualityLevel(SettingsStoreExtensions::CurrentQualitySettings());
}

}  // namespace korveld
