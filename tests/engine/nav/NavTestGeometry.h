// Small worlds for the navigation tests: flat quads, closed boxes and the
// volumes that carve them, all in metres with y up.
#pragma once

#include "engine/nav/NavMeshBuildInput.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korveld::navtest {

// A flat rectangle wound counter-clockwise seen from above (walkable side up),
// or the other way round when flipped.
inline NavTriangleMesh Quad(float minX, float minZ, float maxX, float maxZ, float y = 0.0f, int area = kNavAreaWalkable,
                            bool flipped = false) {
    NavTriangleMesh m;
    m.vertices = {{minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}};
    m.indices = flipped ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
    m.area = area;
    return m;
}

inline NavObstacleVolume Footprint(float minX, float minZ, float maxX, float maxZ, float minY, float maxY) {
    NavObstacleVolume v;
    v.footprint = {{minX, 0, minZ}, {minX, 0, maxZ}, {maxX, 0, maxZ}, {maxX, 0, minZ}};
    v.minY = minY;
    v.maxY = maxY;
    return v;
}

// A closed axis-aligned box standing on y = 0, with outward faces.
inline NavTriangleMesh Box(float minX, float minZ, float maxX, float maxZ, float height) {
    NavTriangleMesh m;
    for (int i = 0; i < 8; ++i) {
        m.vertices.push_back({(i & 1) ? maxX : minX, (i & 2) ? height : 0.0f, (i & 4) ? maxZ : minZ});
    }
    m.indices = {2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 0, 4, 6, 0, 6, 2,
                 1, 3, 7, 1, 7, 5, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    return m;
}

// A box with the volume that keeps the floor inside it off the mesh.
inline void AddClosedBox(NavMeshBuildInput& input, float minX, float minZ, float maxX, float maxZ, float height) {
    input.meshes.push_back(Box(minX, minZ, maxX, maxZ, height));
    input.obstacles.push_back(Footprint(minX, minZ, maxX, maxZ, -1.0f, height + 1.0f));
}

// Shortest distance in the xz plane from a segment to an axis-aligned rectangle (0 when they touch).
inline float SegmentToRectDistance(glm::vec3 a, glm::vec3 b, float minX, float minZ, float maxX, float maxZ) {
    float best = 1e30f;
    const int steps = 400;
    for (int i = 0; i <= steps; ++i) {
        const glm::vec3 p = a + (b - a) * (static_cast<float>(i) / steps);
        const float dx = std::max({minX - p.x, 0.0f, p.x - maxX});
        const float dz = std::max({minZ - p.z, 0.0f, p.z - maxZ});
        best = std::min(best, std::sqrt(dx * dx + dz * dz));
    }
    return best;
}

}  // namespace korveld::navtest
