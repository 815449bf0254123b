// RayBatch: many ray casts handed to the physics world at once and answered
// in one pass. Each answer is exactly what PhysicsWorld::Raycast gives for the
// same ray at the same moment (moving bodies included: the batch reads the
// poses as they are when it runs); only the work is cheaper, because the rays
// are walked in grid-cell order, so neighbouring rays share the cells and
// entries already in the cache, and the per-call checks run once per batch.
//
// Use: Clear, Add each ray (its index is its place in the batch), hand the
// batch to PhysicsWorld::RaycastBatch (or Physics::Raycast for components),
// then read Hit(i). Adding after a run clears nothing: a batch is reused
// frame after frame without allocating once it has grown.
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace korveld {

class PhysicsWorld;

class RayBatch {
public:
    // A ray as Raycast takes it: a direction of any length > 0, the closest
    // hit within maxDistance. A ray Raycast refuses (not finite, zero
    // direction) is answered with no hit, and the run logs one warning.
    size_t Add(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask = kAllLayers,
               bool includeTriggers = false);
    void Clear();
    size_t size() const { return rays_.size(); }
    bool empty() const { return rays_.empty(); }

    // The answer of ray i after the last run; null for no hit (or before any run).
    const RaycastHit* Hit(size_t i) const { return i < found_.size() && found_[i] ? &hits_[i] : nullptr; }

private:
    friend class PhysicsWorld;

    struct Ray {
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        uint32_t layerMask;
        bool includeTriggers;
    };

    std::vector<Ray> rays_;
    std::vector<RaycastHit> hits_;
    std::vector<uint8_t> found_;
    std::vector<uint64_t> order_;  // grid-cell key in the high 32 bits, run index in the low 32
    std::vector<uint32_t> runs_;   // first ray of each run, then the end of the last
    std::vector<uint64_t> sortScratch_;
};

}  // namespace korveld
