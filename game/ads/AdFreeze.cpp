/*
 * Counts the holds on game time per world: the first hold sets the time scale to 0, the last
 * release sets it back to 1, and holds in between only change the count.
 */
#include "game/ads/AdFreeze.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <utility>

namespace korveld {

namespace {
struct AdFreezeCount : Service {
    int holds = 0;
};
}  // namespace

AdFreezeHold::AdFreezeHold(std::string owner) : owner_(std::move(owner)) {
    if (!World::CurrentOrNull()) return;
    held_ = true;
    if (WorldService<AdFreezeCount>().holds++ == 0) Time::SetTimeScale(0);
}

AdFreezeHold::AdFreezeHold(AdFreezeHold&& other) noexcept
    : owner_(std::move(other.owner_)), held_(std::exchange(other.held_, false)) {}

AdFreezeHold& AdFreezeHold::operator=(AdFreezeHold&& other) noexcept {
    if (this != &other) {
        Release();
        owner_ = std::move(other.owner_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void AdFreezeHold::Release() {
    if (!held_) return;
    // Cleared first, so releasing the same hold twice lowers the count only once.
    held_ = false;
    AdFreezeCount* count = FindWorldService<AdFreezeCount>();
    if (count && count->holds > 0 && --count->holds == 0) Time::SetTimeScale(1);
}

}  // namespace korveld
