// korveld-sim levels check: every listed level played to its end by the
// autopilot, each in its own worker process from a fresh store in memory.
// Worker processes rather than threads: the engine keeps its current world
// and the main-thread queue in process-wide slots, so two worlds cannot run
// side by side on two threads of one process.
#pragma once

#include "game/session/StartChoice.h"

#include <iosfwd>
#include <string>

namespace korveld {

struct LevelsCheckOptions {
    int mode = -1;           // 0 Open World, 1 Career, -1 both
    int jobs = 0;            // worker processes; 0: the machine's cores
    int extraTruck = -1;     // another truck to play every truck level with; -1 none
    std::string program;     // the korveld-sim the workers run
    std::string assets;      // passed on as --assets when set
    std::string assetsRoot;  // where the level files are read (the starting vehicle of each)
};

// Prints progress (on a terminal only) and the table; 0 when every level was
// completed within its time, 1 otherwise.
int RunLevelsCheck(const PlayableContent& content, const LevelsCheckOptions& options, std::ostream& out,
                   std::ostream& err);

}  // namespace korveld
