// Keeps every event PlayerInput applies, stamped with its frame, while it is a
// service of the world (the window's --record, korveld-sim --record). The
// recording's header and its end are kept in a Replay (ReplayFile.h).
#pragma once

#include "engine/core/World.h"
#include "engine/replay/PlayerInput.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace korveld {

class InputRecorder : public Service {
public:
    void Add(int64_t frame, const InputEvent& event) { events_.emplace_back(frame, event); }
    const std::vector<std::pair<int64_t, InputEvent>>& events() const { return events_; }

private:
    std::vector<std::pair<int64_t, InputEvent>> events_;
};

}  // namespace korveld
