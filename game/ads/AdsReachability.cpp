/*
 * Answers from a reading kept as a service of the current world, so a new world starts with
 * nothing known. Without a world there is no clock or cache to use, and the system is asked on
 * every call.
 */
#include "game/ads/AdsReachability.h"

#include "engine/core/World.h"
#include "engine/platform/Reachability.h"

namespace korveld {

namespace {
struct ReachabilityCache : Service {
    bool known = false;
    bool online = false;
    double readAt = 0;  // world real time of the reading
};
constexpr double kReadEvery = 1.0;  // seconds of real time
}  // namespace

bool AdsReachability::Online() {
    World* world = World::CurrentOrNull();
    if (!world) return Reachability::Current() != NetworkReachability::NotReachable;
    ReachabilityCache& cache = world->Service<ReachabilityCache>();
    const double now = world->clock().realtimeSinceStartup;
    // A reading taken at 10.0 serves until 11.0. A clock that stands behind readAt also forces a
    // new reading, which would otherwise wait until the clock caught up.
    if (!cache.known || now - cache.readAt >= kReadEvery || now < cache.readAt) {
        cache.online = Reachability::Current() != NetworkReachability::NotReachable;
        cache.readAt = now;
        cache.known = true;
    }
    return cache.online;
}

void AdsReachability::Forget() {
    if (auto* cache = FindWorldService<ReachabilityCache>()) cache->known = false;
}

}  // namespace korveld
