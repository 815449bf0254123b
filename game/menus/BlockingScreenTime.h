// Game time behind the front end's blocking screens (the first-launch
// consent screen): a screen holds game time frozen while it waits for the
// player and releases it when it goes. The one place where the front end
// stops and restarts game time.
#pragma once

#include <memory>
#include <string>

namespace korveld {

class BlockingScreenTime {
public:
    BlockingScreenTime() = default;
    ~BlockingScreenTime() { Release(); }
    BlockingScreenTime(const BlockingScreenTime&) = delete;
    BlockingScreenTime& operator=(const BlockingScreenTime&) = delete;

    // Freezes game time for the named screen until Release (or destruction).
    void Hold(const std::string& screen);
    void Release();
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
};

}  // namespace korveld
