// Internal to engine/nav: the Recast pipeline for one tile, from its triangles
// to Detour tile data. Threads may build tiles at once, each with its own scratch.
#pragma once

#include "engine/nav/NavBakeGeometry.h"
#include "engine/nav/NavMesh.h"

#include <Recast.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korveld {

// The settings of every tile, worked out once per bake (Recast units: cells).
struct NavTileConfig {
    rcConfig recast{};         // bmin/bmax are set per tile
    float agentHeight = 0.0f;  // metres, for Detour
    float agentRadius = 0.0f;
    float agentClimb = 0.0f;
    float originX = 0.0f;  // corner of tile (0, 0)
    float originZ = 0.0f;
    float tileWidth = 0.0f;  // metres
    NavPartition partition = NavPartition::Watershed;
    std::array<uint16_t, 64> areaFlags{};  // Detour polygon flags per area
    int maxPolysPerTile = 0;
};

struct NavTileResult {
    unsigned char* data = nullptr;  // Detour tile, allocated with dtAlloc; null when the tile is empty
    int size = 0;
    int polygons = 0;
    NavBakeError error = NavBakeError::None;
    std::string message;
    std::vector<std::string> warnings;
};

// Recast reports problems through its context's log; this one keeps them.
class NavBuildContext : public rcContext {
public:
    NavBuildContext() : rcContext(true) { enableTimer(false); }
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    void Reset() {
        errors.clear();
        warnings.clear();
    }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override;
};

struct NavTileScratch {
    NavBuildContext context;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<uint16_t> flags;
};

NavTileResult BuildNavTile(const NavTileConfig& config, const NavBakeGeometry& geometry, const NavTileGrid& grid,
                           int tx, int tz, NavTileScratch& scratch);

}  // namespace korveld
