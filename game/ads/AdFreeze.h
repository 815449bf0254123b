// The one place where the ad layer stops and restarts game time: a full-screen
// advert and the timed advert's countdown each hold a named freeze while they
// run. Game time stands still while any hold is alive and runs at scale 1
// once the last one is released. Move-only; releasing twice does nothing.
#pragma once

#include <string>

namespace korveld {

class AdFreezeHold {
public:
    AdFreezeHold() = default;
    explicit AdFreezeHold(std::string owner);
    ~AdFreezeHold() { Release(); }
    AdFreezeHold(AdFreezeHold&& other) noexcept;
    AdFreezeHold& operator=(AdFreezeHold&& other) noexcept;
    AdFreezeHold(const AdFreezeHold&) = delete;
    AdFreezeHold& operator=(const AdFreezeHold&) = delete;

    void Release();
    bool held() const { return held_; }

private:
    std::string owner_;
    bool held_ = false;
};

}  // namespace korveld
