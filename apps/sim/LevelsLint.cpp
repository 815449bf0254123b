/*
 * Lints the level list of the chosen mode, or both lists when mode is empty, and turns the number
 * of problems into the exit status. Each pass builds its own World, which stays alive while
 * LintMode runs and is gone before the next mode begins.
 */
#include "LevelsLint.h"

#include "engine/core/World.h"
#include "game/data/PlayerDataKeys.h"
#include "game/levellint/LevelLint.h"

namespace korveld {

int RunLevelsLint(const std::string& assetsRoot, const PlayableContent& content, std::optional<int> mode,
                  std::ostream& out) {
    size_t levels = 0, problems = 0;
    for (const bool career : {false, true}) {
        if (mode && keys::IsCareer(*mode) != career) continue;
        const std::vector<std::string>& names = career ? content.careerLevels : content.openWorldLevels;
        WorldOptions options;
        options.assetsRoot = assetsRoot;
        options.frameStep = 1.0 / 60.0;
        World world(std::move(options));
        for (const LintProblem& p : LevelLint::LintMode(career, names)) {
            out << p.Line() << "\n";
            ++problems;
        }
        // Counts the listed names, whether or not they had problems.
        levels += names.size();
    }
    out << "korveld-sim levels lint: " << levels << " levels, " << problems << " problem(s)\n";
    return problems == 0 ? 0 : 1;
}

}  // namespace korveld
