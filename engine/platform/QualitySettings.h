// Graphics quality presets: the named levels, the current one and its shadow
// settings. The drawing code reads these; the game picks a level by index.
#pragma once

#include <string>
#include <vector>

namespace korveld {

enum class ShadowQuality { Disable, HardOnly, All };

struct QualityLevel {
    std::string name;
    ShadowQuality shadows = ShadowQuality::All;
    float shadowDistance = 40;  // metres from the camera that shadows reach
    int shadowResolution = 2048;  // texels along a side of the sun's shadow map
    float drawDistance = 1000;    // metres: objects farther from the camera are not drawn
    float resolutionScale = 1;    // share of the window's pixels the world is drawn at (0.5..1)
};

class QualitySettings {
public:
    // Four presets by default, "Low" (no shadows) to "Very High"; the current
    // level starts at the highest.
    static std::vector<std::string> names();
    static int GetQualityLevel();
    // An index outside the levels is clamped into them, with a warning.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

    // The current level's shadow settings; setting them changes that level.
    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality value);
    static float shadowDistance();
    static void SetShadowDistance(float metres);
    // The current level, whole, for the drawing code.
    static const QualityLevel& current();

    // Replaces the presets (a configuration); an empty list is refused with an error.
    static void SetLevels(std::vector<QualityLevel> levels, int current);
    static const std::vector<QualityLevel>& levels();
};

}  // namespace korveld
