#include "game/camera/CheckShadowsToUse.h"

#include "engine/core/GameObject.h"
#include "engine/platform/QualitySettings.h"

namespace korveld {

KORVELD_COMPONENT(CheckShadowsToUse);

void CheckShadowsToUse::Start() {
    // The traffic settings' quality level, computed from the shadow setting:
    // 1 with shadows, 0 without.
    const int level = QualitySettings::shadows() != ShadowQuality::Disable ? 1 : 0;
    if (shadowObject) shadowObject->SetActive(level != 0);
}

}  // namespace korveld
