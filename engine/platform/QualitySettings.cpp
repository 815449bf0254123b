/*
 * Holds a list of quality levels and the index of the one in use; the shadow getters and setters
 * work on that entry. Two rules let the code index the list unchecked: it is not empty, and
 * current lies within it. SetQualityLevel and SetLevels keep them by clamping the index, and
 * SetLevels also refuses an empty list.
 */
#include "engine/platform/QualitySettings.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace korveld {
namespace {

struct QualityState : Service {
    // The weakest level draws the world at 70 % of the window and no shadows,
    // as the weakest devices need; draw distances keep a city block and the
    // road ahead at the lowest and the whole ring at the highest.
    std::vector<QualityLevel> levels{{"Low", ShadowQuality::Disable, 0, 0, 250, 0.7f},
                                     {"Medium", ShadowQuality::HardOnly, 20, 1024, 450, 0.85f},
                                     {"High", ShadowQuality::All, 40, 2048, 800, 1.0f},
                                     {"Very High", ShadowQuality::All, 70, 2048, 1500, 1.0f}};
    // Index into levels, starting at the last of the four, Very High.
    int current = 3;
};

QualityState& TheQuality() { return WorldService<QualityState>(); }

}  // namespace

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (auto& l : TheQuality().levels) out.push_back(l.name);
    return out;
}

int QualitySettings::GetQualityLevel() { return TheQuality().current; }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    QualityState& s = TheQuality();
    int last = static_cast<int>(s.levels.size()) - 1;
    if (index < 0 || index > last) {
        Log::Warning("quality level " + std::to_string(index) + " does not exist (levels 0 to " + std::to_string(last) +
                     "); using " + std::to_string(std::clamp(index, 0, last)));
        // With four levels, 7 becomes 3 and -2 becomes 0.
        index = std::clamp(index, 0, last);
    }
    s.current = index;
}

ShadowQuality QualitySettings::shadows() { return TheQuality().levels[TheQuality().current].shadows; }
// Writes into the level itself, so the change is still there after switching to another level and
// back, until SetLevels replaces the list.
void QualitySettings::SetShadows(ShadowQuality value) { TheQuality().levels[TheQuality().current].shadows = value; }
float QualitySettings::shadowDistance() { return TheQuality().levels[TheQuality().current].shadowDistance; }
void QualitySettings::SetShadowDistance(float metres) {
    // A negative distance is stored as 0.
    TheQuality().levels[TheQuality().current].shadowDistance = std::max(0.0f, metres);
}

const QualityLevel& QualitySettings::current() { return TheQuality().levels[TheQuality().current]; }

void QualitySettings::SetLevels(std::vector<QualityLevel> levels, int current) {
    if (levels.empty()) {
        Log::Error("QualitySettings.SetLevels refused: at least one level is needed");
        return;
    }
    QualityState& s = TheQuality();
    s.levels = std::move(levels);
    // Clamped after the move, so the limit comes from the new list. References obtained earlier
    // from current() must not be used after this call.
    s.current = std::clamp(current, 0, static_cast<int>(s.levels.size()) - 1);
}

const std::vector<QualityLevel>& QualitySettings::levels() { return TheQuality().levels; }

}  // namespace korveld
