/*
 * Turns a stored quality step into an engine index: 0 gives 0, 7 gives 2.
 */
#include "game/menus/QualityIndex.h"

#include "engine/platform/QualitySettings.h"

#include <algorithm>

namespace korveld {

int QualityIndexOfStep(int step) { return std::clamp(step, kLowQualityStep, kHighQualityStep) - 1; }

void ApplyStoredQualityStep(int step) { QualitySettings::SetQualityLevel(QualityIndexOfStep(step)); }

}  // namespace korveld
