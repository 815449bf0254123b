// Internal to engine/nav: the Detour objects behind a NavMesh, shared with
// NavAgentSim. Promises nothing to other folders.
#pragma once

#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace korveld {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct DetourQueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

struct NavMesh::Impl {
    NavQuerySettings query;
    NavMeshBuildSettings settings;
    std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> navQuery;
    // Detour filters polygons by 16 flag bits, so each area used by this mesh
    // gets a bit of its own at bake time (at most 16 areas per mesh).
    std::array<uint16_t, kNavMaxArea + 1> areaFlags{};
    std::array<float, kNavMaxArea + 1> areaCost{};
    uint32_t generation = 0;
    int tiles = 0;
    int polygons = 0;

    // What the mesh was made from, for rebuilding tiles under runtime obstacles.
    std::shared_ptr<const NavMeshBuildInput> source;
    std::map<int, NavObstacleVolume> obstacles;
    int nextObstacle = 1;
    std::set<std::pair<int, int>> dirtyTiles;  // x, z of tiles waiting for a rebuild
    struct RebuiltTile {
        int x = 0, z = 0;
        unsigned char* data = nullptr;  // dtAlloc'd; null for a tile left empty
        int size = 0;
        int polygons = 0;
    };
    struct Rebuild {
        std::vector<std::pair<int, int>> tiles;
        std::future<std::vector<RebuiltTile>> done;
    };
    std::unique_ptr<Rebuild> running;
    void DropRebuilds();  // frees what a running rebuild makes, waiting for it

    // Scratch for path queries, kept to avoid allocating per call.
    std::vector<dtPolyRef> corridor;
    std::vector<float> straightVerts;

    void MakeFilter(uint32_t areaMask, dtQueryFilter& filter) const;
    ~Impl() { DropRebuilds(); }
};

// "out of memory, invalid parameter" and so on, for log lines.
std::string DetourStatusText(dtStatus status);

}  // namespace korveld
