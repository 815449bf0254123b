// Internal to engine/nav: the bake input merged into flat Recast arrays, and
// the grid that hands each tile only the triangles and volumes touching it.
#pragma once

#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshBuildSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korveld {

struct NavBakeVolume {
    std::vector<float> verts;  // footprint as x, y, z triples (y unused)
    float minY = 0.0f;
    float maxY = 0.0f;
    unsigned char area = 0;
    float bmin[2] = {0, 0};  // footprint bounds in x and z
    float bmax[2] = {0, 0};
};

struct NavBakeGeometry {
    std::vector<float> verts;          // x, y, z per vertex
    std::vector<int> tris;             // 3 vertex indices per triangle
    std::vector<unsigned char> areas;  // per triangle, 0 where too steep or facing down
    std::vector<NavBakeVolume> volumes;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    int walkableTriangles = 0;
    int downFacingTriangles = 0;        // would be walkable if wound the other way round
    uint32_t usedAreas = 0;             // bit per area a polygon can end up with
    std::vector<std::string> warnings;  // suspicious but usable input, for the log

    int TriangleCount() const { return static_cast<int>(areas.size()); }
};

// Merges and checks the input. Returns an empty string, or what is wrong with
// `empty` telling "no triangles at all" apart from malformed input.
std::string MergeBakeInput(const NavMeshBuildInput& input, float maxSlopeDegrees, NavBakeGeometry& out, bool& empty);

// Triangle and volume indices per tile, for tiles of tileWidth metres from
// origin, each widened by border metres (the rasteriser's margin).
class NavTileGrid {
public:
    NavTileGrid(const NavBakeGeometry& geometry, float originX, float originZ, float tileWidth, float border,
                int tilesX, int tilesZ);

    int TilesX() const { return tilesX_; }
    int TilesZ() const { return tilesZ_; }
    // Indices into the geometry's triangles / volumes, ascending.
    const int* Triangles(int tx, int tz, int& count) const;
    const int* Volumes(int tx, int tz, int& count) const;
    bool HasWalkable(int tx, int tz) const { return walkable_[tz * tilesX_ + tx] != 0; }

private:
    void TileRect(int tx, int tz, float& minX, float& minZ, float& maxX, float& maxZ) const;

    float originX_, originZ_, tileWidth_, border_;
    int tilesX_, tilesZ_;
    std::vector<int> triStart_, triIndex_;
    std::vector<int> volStart_, volIndex_;
    std::vector<uint8_t> walkable_;
};

}  // namespace korveld
