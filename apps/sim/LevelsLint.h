// korveld-sim levels lint: runs LevelLint over every level the GamePlay
// scene's level controller lists, for one mode or both, each mode in a world
// of its own. Prints one line per problem (level: object: field: message)
// and returns 1 when there is any, 0 when every level is sound.
#pragma once

#include "game/session/StartChoice.h"

#include <optional>
#include <ostream>
#include <string>

namespace korveld {

int RunLevelsLint(const std::string& assetsRoot, const PlayableContent& content, std::optional<int> mode,
                  std::ostream& out);

}  // namespace korveld
