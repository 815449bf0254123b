// korveld-sim replay: plays a recording headless, frame by frame, and checks
// that it ends as recorded (the store and the last HUD line).
#pragma once

#include <ostream>
#include <string>

namespace korveld {

struct ReplayOptions {
    std::string file;
    std::string store;   // a new file to keep the final store in; empty: memory
    std::string assets;  // empty: the source tree's
    double reportEvery = 1;
};

// 0 when the replay ends as recorded, 1 when it does not, 2 for a bad file or
// one from another build or other content (nothing is played then).
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace korveld
