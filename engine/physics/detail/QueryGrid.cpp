/*
 * Stores collider shapes in hashed x-z cells and answers ray, sphere and box queries from them.
 * Insert, Update and Remove keep an entry's bounds, shape and cell registration in step, with
 * Register and Unregister doing the cell work through CellAt. Queries take a fresh stamp, test the
 * large entries first, then look up cells with FindCell, which adds none. Candidates are narrowed
 * by cell, then by bounds, and for rays and spheres by exact shape. Since the const queries write
 * the shared stamps, two of them must not overlap in time.
 */
#include "engine/physics/detail/QueryGrid.h"

#include "engine/base/WorldBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korveld::physics {
namespace {

// Both halves go through uint32_t so a negative z does not sign-extend over the bits of x: (-1, 2)
// gives 0xFFFFFFFF00000002.
uint64_t CellKey(int32_t x, int32_t z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }

// Slots are picked by the low bits, yet x sits in the high half of the key, so the shifts fold the
// high bits down on both sides of the multiply.
size_t HashKey(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return size_t(key);
}

// Cell coordinates stay within this, so no conversion or cell arithmetic overflows.
constexpr float kCellLimit = 1.0e9f;

int32_t CellCoord(float v, float invCell) {
    // Floor rather than truncation, or the cells on both sides of zero would merge: with 10 m
    // cells, -5 m gives -1 and 5 m gives 0.
    const float c = std::floor(v * invCell);
    // Far outside any playable area, or not a number (NaN fails both tests):
    // clamped before the conversion, which would be undefined beyond int32_t.
    if (!(c > -kCellLimit)) return -int32_t(kCellLimit);
    if (!(c < kCellLimit)) return int32_t(kCellLimit);
    return int32_t(c);
}

using bounds::Finite;
bool Finite(const Aabb& b) { return Finite(b.min) && Finite(b.max); }

// Cells hold only what lies within reach of the world's bounds, so the range
// of used cells (which bounds every walk) stays the size of the world.
constexpr float kCellReach = 2.0f * bounds::kMaxCoordinate;

bool WithinCellReach(const Aabb& b) { return bounds::Within(b.min, kCellReach) && bounds::Within(b.max, kCellReach); }

// Ray against an axis-aligned box, for t in [0, maxT].
bool RayHitsBounds(const Aabb& b, glm::vec3 o, glm::vec3 invDir, float maxT) {
    float t0 = 0.0f, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        // A zero direction component makes invDir infinite. With the origin strictly between the
        // two faces the interval is then unbounded on that axis; strictly outside, both ends are
        // the same infinity and the box is missed.
        float a = (b.min[i] - o[i]) * invDir[i];
        float c = (b.max[i] - o[i]) * invDir[i];
        // A negative direction meets the max face first: from 6 towards a box at 2 to 4, a is 4
        // and c is 2 before the swap.
        if (a > c) std::swap(a, c);
        // NaN (0 * inf on a slab face) compares false and leaves the interval alone.
        if (a > t0) t0 = a;
        if (c < t1) t1 = c;
        if (t0 > t1) return false;
    }
    return true;
}

bool SphereMeetsBounds(const Aabb& b, glm::vec3 c, float r) {
    // The clamp gives the point of the box nearest the centre, or the centre itself when inside.
    // Touching counts as meeting.
    const glm::vec3 q = glm::clamp(c, b.min, b.max);
    return glm::dot(q - c, q - c) <= r * r;
}

}  // namespace

// The slot count must be a power of two, because probing wraps with a mask of count - 1. Growth
// doubles it and so keeps this true.
QueryGrid::QueryGrid(float cellSize) : cellSize_(cellSize), invCellSize_(1.0f / cellSize) { Rehash(1024); }

// Both ends are inclusive, so a box ending exactly on a cell edge also takes the next cell: with
// 10 m cells, 5 to 20 covers cells 0 to 2.
QueryGrid::CellRange QueryGrid::RangeOf(const Aabb& b) const {
    return CellRange{CellCoord(b.min.x, invCellSize_), CellCoord(b.min.z, invCellSize_),
                     CellCoord(b.max.x, invCellSize_), CellCoord(b.max.z, invCellSize_)};
}

// An id indexes entries_, shapes_ and stamps_ alike, so the three grow together. Ids freed by
// Remove are reused, last freed first.
uint32_t QueryGrid::Insert(const QueryShape& shape, uint32_t layerBit, bool trigger, uint32_t owner) {
    uint32_t id;
    if (!freeEntries_.empty()) {
        id = freeEntries_.back();
        freeEntries_.pop_back();
    } else {
        id = uint32_t(entries_.size());
        entries_.emplace_back();
        shapes_.emplace_back();
        stamps_.push_back(0);
    }
    Entry& e = entries_[id];
    e = Entry{};
    e.bounds = ShapeBounds(shape);
    e.layerBit = layerBit;
    e.owner = owner;
    e.trigger = trigger;
    e.live = true;
    shapes_[id] = shape;
    Register(id);
    ++live_;
    return id;
}

void QueryGrid::Update(uint32_t entry, const QueryShape& shape) {
    Entry& e = entries_[entry];
    shapes_[entry] = shape;
    e.bounds = ShapeBounds(shape);
    if (!e.nowhere && Finite(e.bounds)) {
        const CellRange r = RangeOf(e.bounds);
        const bool large = r.Large() || !WithinCellReach(e.bounds);
        // The new shape and bounds are already stored, so an entry that stays large, or keeps the
        // same cells, needs no change to any list.
        if (e.large ? large : (!large && r.x0 == e.x0 && r.z0 == e.z0 && r.x1 == e.x1 && r.z1 == e.z1)) return;
    }
    Unregister(entry);
    Register(entry);
}

void QueryGrid::Remove(uint32_t entry) {
    // Must come before the reset below, which wipes the flags and cell range that tell where the
    // entry is listed. The id may be handed out again by the next Insert.
    Unregister(entry);
    entries_[entry] = Entry{};
    freeEntries_.push_back(entry);
    --live_;
}

// Expects an entry that is in no list; Update calls Unregister first for that reason.
void QueryGrid::Register(uint32_t entry) {
    Entry& e = entries_[entry];
    if (!Finite(e.bounds)) {
        e.nowhere = true;
        return;
    }
    const CellRange r = RangeOf(e.bounds);
    // The cell limit itself still counts as small: 16 by 16 cells (256) are registered one by one,
    // 16 by 17 (272) go to the large list.
    if (r.Large() || !WithinCellReach(e.bounds)) {
        e.large = true;
        large_.push_back(entry);
        return;
    }
    e.large = false;
    e.x0 = r.x0;
    e.z0 = r.z0;
    e.x1 = r.x1;
    e.z1 = r.z1;
    usedX0_ = std::min(usedX0_, r.x0);
    usedZ0_ = std::min(usedZ0_, r.z0);
    usedX1_ = std::max(usedX1_, r.x1);
    usedZ1_ = std::max(usedZ1_, r.z1);
    for (int32_t x = r.x0; x <= r.x1; ++x) {
        for (int32_t z = r.z0; z <= r.z1; ++z) CellAt(x, z).push_back(entry);
    }
}

void QueryGrid::Unregister(uint32_t entry) {
    Entry& e = entries_[entry];
    // Fills the gap with the last element, so removal shifts nothing but does not keep the list's
    // order.
    auto dropFrom = [entry](std::vector<uint32_t>& list) {
        auto it = std::find(list.begin(), list.end(), entry);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    };
    if (e.nowhere) {
        e.nowhere = false;
        return;
    }
    if (e.large) {
        dropFrom(large_);
        e.large = false;
        return;
    }
    // Walks the stored range, not one derived from bounds, which Update has already overwritten
    // with the new ones.
    for (int32_t x = e.x0; x <= e.x1; ++x) {
        for (int32_t z = e.z0; z <= e.z1; ++z) dropFrom(CellAt(x, z));
    }
    e.x1 = e.x0 - 1;
}

const std::vector<uint32_t>* QueryGrid::FindCell(int32_t x, int32_t z) const {
    const uint64_t key = CellKey(x, z);
    const size_t mask = slotKeys_.size() - 1;
    for (size_t i = HashKey(key) & mask;; i = (i + 1) & mask) {
        // Occupancy is read from slotCells_, never from the key, since 0 is the valid key of cell
        // (0, 0). The table is at most half full, so a probe always reaches a free slot.
        if (slotCells_[i] == kNone) return nullptr;
        if (slotKeys_[i] == key) return &cells_[slotCells_[i]];
    }
}

// Finds the cell or adds an empty one. The reference holds only until the next cell is added,
// which may move cells_.
std::vector<uint32_t>& QueryGrid::CellAt(int32_t x, int32_t z) {
    const uint64_t key = CellKey(x, z);
    size_t mask = slotKeys_.size() - 1;
    size_t i = HashKey(key) & mask;
    for (;; i = (i + 1) & mask) {
        if (slotCells_[i] == kNone) break;
        if (slotKeys_[i] == key) return cells_[slotCells_[i]];
    }
    // Keeps the load at one half or less: 1024 slots take 512 cells, and the 513th doubles the
    // table. The free slot found above is then stale and must be searched again.
    if ((cells_.size() + 1) * 2 > slotKeys_.size()) {
        Rehash(slotKeys_.size() * 2);
        mask = slotKeys_.size() - 1;
        for (i = HashKey(key) & mask; slotCells_[i] != kNone; i = (i + 1) & mask) {}
    }
    slotKeys_[i] = key;
    slotCells_[i] = uint32_t(cells_.size());
    cells_.emplace_back();
    return cells_.back();
}

// Only slots move; cell indices stay valid because cells_ is untouched. Emptied cells keep their
// slot, so probe chains never have gaps.
void QueryGrid::Rehash(size_t capacity) {
    std::vector<uint64_t> oldKeys = std::move(slotKeys_);
    std::vector<uint32_t> oldCells = std::move(slotCells_);
    slotKeys_.assign(capacity, 0);
    slotCells_.assign(capacity, kNone);
    const size_t mask = capacity - 1;
    for (size_t j = 0; j < oldKeys.size(); ++j) {
        if (oldCells[j] == kNone) continue;
        size_t i = HashKey(oldKeys[j]) & mask;
        while (slotCells_[i] != kNone) i = (i + 1) & mask;
        slotKeys_[i] = oldKeys[j];
        slotCells_[i] = oldCells[j];
    }
}

uint32_t QueryGrid::NextStamp() const {
    // Stamp 0 is kept for entries not yet visited. When the counter wraps, old stamps could match
    // new ones, so all are cleared and counting restarts at 1.
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        stamp_ = 1;
    }
    return stamp_;
}

bool QueryGrid::Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance, uint32_t layerMask, bool includeTriggers,
                        RayResult& result, Accept accept, const void* context) const {
    // Written as a negated comparison so that a NaN distance is refused too. On a miss, result is
    // left as the caller passed it.
    if (!Finite(origin) || !Finite(dir) || !(maxDistance >= 0.0f)) return false;
    const uint32_t stamp = NextStamp();
    const glm::vec3 invDir(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
    float best = maxDistance;
    bool found = false;
    auto test = [&](uint32_t id) {
        if (stamps_[id] == stamp) return;
        // Marked before the filters, so an entry rejected here is not tested again, nor its owner
        // asked again, in the next cell.
        stamps_[id] = stamp;
        const Entry& e = entries_[id];
        if (!Passes(e, layerMask, includeTriggers) || !RayHitsBounds(e.bounds, origin, invDir, best)) return;
        if (accept && !accept(context, e.owner)) return;
        ShapeRayHit hit;
        if (RayShape(shapes_[id], origin, dir, best, hit)) {
            // Shrinking best makes the bounds test reject farther entries and lets the cell walk
            // end sooner.
            best = hit.distance;
            result.entry = id;
            result.distance = hit.distance;
            result.normal = hit.normal;
            found = true;
        }
    };
    for (uint32_t id : large_) test(id);

    // Walk the cells the ray's x-z shadow crosses, in order; stop once the
    // closest hit lies before the exit of the current cell (entries not yet
    // seen lie wholly in later cells).
    int32_t cx = CellCoord(origin.x, invCellSize_);
    int32_t cz = CellCoord(origin.z, invCellSize_);
    const float inf = std::numeric_limits<float>::infinity();
    const int stepX = dir.x > 0.0f ? 1 : (dir.x < 0.0f ? -1 : 0);
    const int stepZ = dir.z > 0.0f ? 1 : (dir.z < 0.0f ? -1 : 0);
    // Ray distance between two cell borders on this axis: 10 m cells and dir.x of 0.5 give 20.
    const float deltaX = stepX != 0 ? cellSize_ / std::fabs(dir.x) : inf;
    const float deltaZ = stepZ != 0 ? cellSize_ / std::fabs(dir.z) : inf;
    // Distance to the first border ahead. With 10 m cells and origin.x 12 (cell 1), dir.x 0.5
    // heads for 20 and gives 16, while -0.5 heads for 10 and gives 4.
    float nextX = stepX != 0 ? ((float(cx) + (stepX > 0 ? 1.0f : 0.0f)) * cellSize_ - origin.x) / dir.x : inf;
    float nextZ = stepZ != 0 ? ((float(cz) + (stepZ > 0 ? 1.0f : 0.0f)) * cellSize_ - origin.z) / dir.z : inf;
    for (;;) {
        // A ray outside the used range goes on only while it may still enter it. Before any cell
        // is used the range is inverted, so the first pass ends here.
        if ((cx < usedX0_ && stepX <= 0) || (cx > usedX1_ && stepX >= 0) || (cz < usedZ0_ && stepZ <= 0) ||
            (cz > usedZ1_ && stepZ >= 0)) {
            break;
        }
        if (const auto* cell = FindCell(cx, cz)) {
            for (uint32_t id : *cell) test(id);
        }
        const float exit = std::min(nextX, nextZ);
        // As best starts at maxDistance, this also ends a walk that hits nothing. A vertical ray
        // has an infinite exit and stops after its one cell.
        if (exit >= best) break;
        if (nextX < nextZ) {
            cx += stepX;
            nextX += deltaX;
        } else {
            cz += stepZ;
            nextZ += deltaZ;
        }
    }
    return found;
}

template <typename Visit>
void QueryGrid::ForEachInBounds(const Aabb& box, Visit&& visit) const {
    if (!Finite(box)) return;  // meets nothing, and has no cells to walk
    const uint32_t stamp = NextStamp();
    // Returns false to end the whole walk, which happens only when visit asks for it.
    auto test = [&](uint32_t id) {
        if (stamps_[id] == stamp) return true;
        stamps_[id] = stamp;
        if (!entries_[id].bounds.Intersects(box)) return true;
        return visit(id);
    };
    for (uint32_t id : large_) {
        if (!test(id)) return;
    }
    // Cells outside the used range are empty: a huge box walks only the town.
    CellRange r = RangeOf(box);
    // While no cell has been used, this leaves an inverted range and the loops do not run.
    r.x0 = std::max(r.x0, usedX0_);
    r.z0 = std::max(r.z0, usedZ0_);
    r.x1 = std::min(r.x1, usedX1_);
    r.z1 = std::min(r.z1, usedZ1_);
    for (int32_t x = r.x0; x <= r.x1; ++x) {
        for (int32_t z = r.z0; z <= r.z1; ++z) {
            if (const auto* cell = FindCell(x, z)) {
                for (uint32_t id : *cell) {
                    if (!test(id)) return;
                }
            }
        }
    }
}

void QueryGrid::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, bool includeTriggers,
                              std::vector<uint32_t>& out, bool stopAtFirst) const {
    const Aabb box{center - glm::vec3(radius), center + glm::vec3(radius)};
    ForEachInBounds(box, [&](uint32_t id) {
        const Entry& e = entries_[id];
        // The cheap layer and bounds checks come first; the bounds check also drops entries that
        // meet only a corner of the sphere's box.
        if (!Passes(e, layerMask, includeTriggers) || !SphereMeetsBounds(e.bounds, center, radius)) return true;
        if (!SphereOverlapsShape(shapes_[id], center, radius)) return true;
        // Added once per entry, so an owner with several entries can appear several times.
        out.push_back(e.owner);
        return !stopAtFirst;
    });
}

void QueryGrid::OverlapBounds(const Aabb& box, uint32_t layerMask, bool includeTriggers, std::vector<uint32_t>& out,
                              bool stopAtFirst) const {
    ForEachInBounds(box, [&](uint32_t id) {
        const Entry& e = entries_[id];
        if (!Passes(e, layerMask, includeTriggers)) return true;
        out.push_back(e.owner);
        return !stopAtFirst;
    });
}

// Gives entry ids, not owners, unlike the overlap queries.
void QueryGrid::CandidatesInBounds(const Aabb& box, std::vector<uint32_t>& out) const {
    ForEachInBounds(box, [&](uint32_t id) {
        out.push_back(id);
        return true;
    });
}

}  // namespace korveld::physics
