// The persistent keys of the app services: the first-launch consent answer
// and the device quality profile. Named once here, as the player's other keys
// are in game/data/PlayerDataKeys.h.
#pragma once

#include "game/data/PlayerDataKeys.h"

namespace korveld::keys {

inline constexpr IntKey IsConsentSetted{"IsConsentSetted", 0};  // 1 once the consent screen was answered
inline constexpr IntKey ConsentValue{"ConsentValue", 0};        // 1 accepted, 0 declined

inline constexpr IntKey MobileRam{"MobileRam", 0};  // graphics memory (MB) the tier was sorted by
inline constexpr IntKey PostProcessingSettings{"PostProcessingSettings", 0};
inline constexpr IntKey CurrentQualitySettings{"CurrentQualitySettings", 0};
inline constexpr IntKey CurrentScriptQualitySettings{"CurrentScriptQualitySettings", 0};
inline constexpr IntKey IsResSetted{"IsResSetted", 0};  // 1 once the native resolution is stored
inline constexpr IntKey NativeWidth{"width", 0};
inline constexpr IntKey NativeHeight{"height", 0};

}  // namespace korveld::keys
