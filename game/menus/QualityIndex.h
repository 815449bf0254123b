// The one meaning of the stored "QualityLevel": the player's quality step,
// 1 low, 2 medium, 3 high, applied as the engine's quality index step − 1
// (0, 1, 2) by the main menu and the settings panel alike, so a stored value
// means the same picture wherever it is applied.
#pragma once

namespace korveld {

inline constexpr int kLowQualityStep = 1;
inline constexpr int kHighQualityStep = 3;

// The engine index of a step; steps outside 1..3 are taken as the nearest step.
int QualityIndexOfStep(int step);
// Sets the engine's quality level for a stored step.
void ApplyStoredQualityStep(int step);

}  // namespace korveld
