// The query layer's acceleration structure: a uniform grid over the x-z plane
// (y is checked on each entry's bounds), hashed so the world needs no fixed
// extent, holding every enabled collider's world bounds and exact shape.
// Internal to engine/physics.
//
// Why it exists: Bullet's general query path (broadphase tree walk, then a
// GJK convex cast or a full narrowphase per candidate) is 4 to 5 times slower
// than the traffic system can afford; here the walk is a few grid cells and
// the exact tests are closed-form.
//
// Entries spanning more than kMaxCellsPerEntry cells (ground meshes, huge
// floors) live in a short list every query visits, as do entries reaching
// beyond twice the world's bounds (a body flung far away), so the range of
// used cells, which bounds every walk, stays the size of the world. An entry
// whose bounds are not finite (a body whose state the solver lost) is in no
// cell and no list: no query finds it until an update gives it finite bounds
// again. Coordinates are clamped to a billion cells before any integer is
// made of them. Not thread-safe: queries stamp entries to visit each once.
#pragma once

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/ShapeQueries.h"

#include <cstdint>
#include <vector>

namespace korveld::physics {

class QueryGrid {
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr int kMaxCellsPerEntry = 256;

    struct RayResult {
        uint32_t entry = kNone;
        float distance = 0.0f;
        glm::vec3 normal{0.0f};
    };

    explicit QueryGrid(float cellSize);

    uint32_t Insert(const QueryShape& shape, uint32_t layerBit, bool trigger, uint32_t owner);
    void Update(uint32_t entry, const QueryShape& shape);
    void SetLayer(uint32_t entry, uint32_t layerBit) { entries_[entry].layerBit = layerBit; }
    void Remove(uint32_t entry);

    const Aabb& EntryBounds(uint32_t entry) const { return entries_[entry].bounds; }
    const QueryShape& EntryShape(uint32_t entry) const { return shapes_[entry]; }
    uint32_t EntryOwner(uint32_t entry) const { return entries_[entry].owner; }
    bool EntryIsTrigger(uint32_t entry) const { return entries_[entry].trigger; }
    size_t Size() const { return live_; }
    float CellSize() const { return cellSize_; }

    // Closest hit along a unit direction within maxDistance. `accept`, when
    // given, is asked of each candidate's owner that passes the layer test.
    using Accept = bool (*)(const void* context, uint32_t owner);
    bool Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance, uint32_t layerMask, bool includeTriggers,
                 RayResult& result, Accept accept = nullptr, const void* context = nullptr) const;
    // Owners of the entries whose exact shape meets the sphere, appended to `out`.
    void OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, bool includeTriggers,
                       std::vector<uint32_t>& out, bool stopAtFirst = false) const;
    // Owners of the entries whose bounds meet `box`, appended to `out`.
    void OverlapBounds(const Aabb& box, uint32_t layerMask, bool includeTriggers, std::vector<uint32_t>& out,
                       bool stopAtFirst = false) const;
    // Every entry whose bounds meet `box`, whatever its layer or kind.
    void CandidatesInBounds(const Aabb& box, std::vector<uint32_t>& entries) const;

private:
    struct Entry {
        Aabb bounds;
        uint32_t layerBit = 0;
        uint32_t owner = kNone;
        int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // registered cell range; x1 < x0 when large, nowhere or free
        bool trigger = false;
        bool large = false;
        bool nowhere = false;  // bounds not finite: in no cell and no list
        bool live = false;
    };

    struct CellRange {
        int32_t x0, z0, x1, z1;
        bool Large() const { return (int64_t(x1) - x0 + 1) * (int64_t(z1) - z0 + 1) > kMaxCellsPerEntry; }
    };

    CellRange RangeOf(const Aabb& b) const;
    void Register(uint32_t entry);
    void Unregister(uint32_t entry);
    const std::vector<uint32_t>* FindCell(int32_t x, int32_t z) const;
    std::vector<uint32_t>& CellAt(int32_t x, int32_t z);
    void Rehash(size_t capacity);
    uint32_t NextStamp() const;
    bool Passes(const Entry& e, uint32_t layerMask, bool includeTriggers) const {
        return (e.layerBit & layerMask) != 0 && (includeTriggers || !e.trigger);
    }
    template <typename Visit>
    void ForEachInBounds(const Aabb& box, Visit&& visit) const;

    float cellSize_;
    float invCellSize_;
    std::vector<Entry> entries_;
    std::vector<QueryShape> shapes_;
    std::vector<uint32_t> freeEntries_;
    std::vector<uint32_t> large_;
    size_t live_ = 0;

    // Open-addressing table from cell coordinates to an index into cells_.
    std::vector<uint64_t> slotKeys_;
    std::vector<uint32_t> slotCells_;
    std::vector<std::vector<uint32_t>> cells_;
    // Cells that ever held an entry (grows only): a ray leaving it stops.
    int32_t usedX0_ = INT32_MAX, usedZ0_ = INT32_MAX, usedX1_ = INT32_MIN, usedZ1_ = INT32_MIN;

    mutable std::vector<uint32_t> stamps_;
    mutable uint32_t stamp_ = 0;
};

}  // namespace korveld::physics
