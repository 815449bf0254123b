// RayBatch and PhysicsWorld::RaycastBatch: the rays of a batch walked in
// grid-cell order through the query grid.
#include "engine/physics/RayBatch.h"

#include "engine/base/Log.h"
#include "engine/base/WorldBounds.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korveld {

using namespace physics;

namespace {

// As in Raycast: a ray of "infinite" length is cut here so the cell walk ends.
constexpr float kLongestBatchRay = 1.0e6f;

// Sixteen bits of a cell coordinate, offset so that negative cells sort
// before positive ones; cells beyond +-32,768 (half a thousand kilometres at
// the default cell) share the edge value, which only costs them locality.
uint32_t BatchCellBits(float v, float invCell) {
    const float c = std::floor(v * invCell);
    if (!(c > -32768.0f)) return 0;
    if (!(c < 32767.0f)) return 0xffff;
    return uint32_t(int32_t(c) + 32768);
}

// Interleaves the bits of x and z (a Morton code): cells close in the plane
// are mostly close in the order, whichever way the rays are spread.
uint32_t MortonOfCells(uint32_t x, uint32_t z) {
    auto spread = [](uint32_t v) {
        v = (v | (v << 8)) & 0x00ff00ffu;
        v = (v | (v << 4)) & 0x0f0f0f0fu;
        v = (v | (v << 2)) & 0x33333333u;
        v = (v | (v << 1)) & 0x55555555u;
        return v;
    };
    return spread(x) | (spread(z) << 1);
}

// Sorts by the cell key in the high 32 bits, rays of one cell in the order
// they were added: four passes of a byte each (a frame's rays sort several
// times faster so than by comparison).
void SortRunsByCell(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
    if (keys.size() < 2) return;
    scratch.resize(keys.size());
    for (int shift = 32; shift < 64; shift += 8) {
        size_t count[257] = {};
        for (uint64_t k : keys) ++count[((k >> shift) & 0xff) + 1];
        if (count[((keys[0] >> shift) & 0xff) + 1] == keys.size()) continue;  // one value of this byte: nothing moves
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (uint64_t k : keys) scratch[count[(k >> shift) & 0xff]++] = k;
        keys.swap(scratch);
    }
}

}  // namespace

size_t RayBatch::Add(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                     bool includeTriggers) {
    rays_.push_back(Ray{origin, direction, maxDistance, layerMask, includeTriggers});
    return rays_.size() - 1;
}

void RayBatch::Clear() {
    rays_.clear();
    hits_.clear();
    found_.clear();
    order_.clear();
}

// [Queries]

void PhysicsWorld::RaycastBatch(RayBatch& batch) const {
    const size_t n = batch.rays_.size();
    batch.hits_.resize(n);
    batch.found_.assign(n, 0);
    // Rays added one after another from the same cell form a run (a driver's
    // fan of rays): the runs are put in cell order and each is walked in the
    // order its rays came, so the sort and the jumps are per run, not per ray.
    batch.order_.clear();
    batch.runs_.clear();
    const float invCell = 1.0f / state_->grid.CellSize();
    uint32_t runKey = 0;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 o = batch.rays_[i].origin;
        const uint32_t key = MortonOfCells(BatchCellBits(o.x, invCell), BatchCellBits(o.z, invCell));
        if (i == 0 || key != runKey) {
            batch.order_.push_back((uint64_t(key) << 32) | uint32_t(batch.runs_.size()));
            batch.runs_.push_back(uint32_t(i));
            runKey = key;
        }
    }
    batch.runs_.push_back(uint32_t(n));  // the end of the last run
    SortRunsByCell(batch.order_, batch.sortScratch_);

    size_t refused = 0;
    for (uint64_t key : batch.order_) {
        const uint32_t run = uint32_t(key);
        for (uint32_t i = batch.runs_[run]; i < batch.runs_[run + 1]; ++i) {
            const RayBatch::Ray& ray = batch.rays_[i];
            if (!(ray.maxDistance > 0.0f)) continue;
            const float length = glm::length(ray.direction);
            if (!bounds::Finite(ray.origin) || !(length > 0.0f) || !std::isfinite(length)) {
                ++refused;
                continue;
            }
            const glm::vec3 dir = ray.direction / length;
            QueryGrid::RayResult r;
            if (!state_->grid.Raycast(ray.origin, dir, std::min(ray.maxDistance, kLongestBatchRay), ray.layerMask,
                                      ray.includeTriggers, r)) {
                continue;
            }
            const uint32_t slot = state_->grid.EntryOwner(r.entry);
            RaycastHit& hit = batch.hits_[i];
            hit.distance = r.distance;
            hit.point = ray.origin + dir * r.distance;
            hit.normal = r.normal;
            hit.collider = state_->ColliderHandle(slot);
            hit.userValue = state_->colliders[slot].desc.userValue;
            batch.found_[i] = 1;
        }
    }
    if (refused > 0) {
        Log::Warning("Physics: RaycastBatch: " + std::to_string(refused) +
                     " rays refused: origin must be finite and direction non-zero");
    }
}

}  // namespace korveld
