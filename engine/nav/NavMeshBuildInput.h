// What a navigation mesh is baked from: triangle meshes in world space with
// their area numbers, and convex volumes that carve or re-mark the surface.
#pragma once

#include "engine/nav/NavAreas.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace korveld {

// Walkable faces must wind counter-clockwise seen from above (y up): a face
// seen the other way round points down and is treated as not walkable.
struct NavTriangleMesh {
    std::vector<glm::vec3> vertices;     // world space, metres
    std::vector<uint32_t> indices;       // 3 per triangle; empty = every 3 vertices are a triangle
    int area = kNavAreaWalkable;         // area of every triangle (0..31), unless triangleAreas is set
    std::vector<uint8_t> triangleAreas;  // one area per triangle, overrides area when not empty
};

// A convex prism: the footprint polygon (x and z used, y ignored, either
// winding) swept from minY to maxY. Surfaces inside it get `area`; the default
// carves them out, which is what the floor inside a closed building needs.
// A carved hole keeps agents an agentRadius away, like a wall does.
struct NavObstacleVolume {
    std::vector<glm::vec3> footprint;
    float minY = 0.0f;
    float maxY = 0.0f;
    int area = kNavAreaNotWalkable;
};

struct NavMeshBuildInput {
    std::vector<NavTriangleMesh> meshes;
    std::vector<NavObstacleVolume> obstacles;
};

}  // namespace korveld
