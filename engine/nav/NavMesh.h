// The baked navigation mesh (a tiled Detour mesh, Recast/Detour hidden inside)
// and its queries: paths, nearest points, and its triangles.
#pragma once

#include "engine/nav/NavAreas.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavPath.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korveld {

enum class NavBakeError {
    None,
    EmptyInput,       // no triangles at all
    InvalidInput,     // bad indices, areas, coordinates or obstacle volumes
    BadSettings,      // NavMeshBuildSettings::Validate refused them
    NothingWalkable,  // triangles exist but none gives a walkable surface
    TooLarge,         // more tiles or polygons than a Detour mesh can address
    RecastFailed,     // a Recast build step failed (out of memory, too many regions...)
    DetourFailed,     // Detour refused a tile or the mesh
};

struct NavBakeResult {
    NavBakeError error = NavBakeError::None;
    std::string message;  // empty on success; the same text was logged at error level
    int tiles = 0;        // tiles holding polygons
    int emptyTiles = 0;   // tiles skipped because no walkable triangle touched them
    int polygons = 0;
    double seconds = 0.0;  // wall time of the bake

    explicit operator bool() const { return error == NavBakeError::None; }
};

// What loading a baked mesh file found.
enum class NavLoadStatus {
    Loaded,
    Missing,     // no such file
    OutOfDate,   // baked from other geometry or settings than the ones given
    Unreadable,  // not a mesh file of ours, cut short, or refused by Detour
};

struct NavLoadResult {
    NavLoadStatus status = NavLoadStatus::Missing;
    std::string message;  // what was wrong, naming the file; empty when loaded
    int tiles = 0;
    int polygons = 0;
    double seconds = 0.0;
    explicit operator bool() const { return status == NavLoadStatus::Loaded; }
};

// A fingerprint of what a mesh is baked from (every triangle, area, volume
// and setting but the thread count): a baked file records it, and a file
// whose fingerprint differs from the level's geometry is out of date.
uint64_t NavBakeKey(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);

struct NavSampleHit {
    glm::vec3 position{0.0f};  // on the mesh
    float distance = 0.0f;     // from the sampled point, metres
    int area = 0;
};

// The mesh's surface as triangles (its detail mesh), wound counter-clockwise
// seen from above, one area per triangle.
struct NavTriangulation {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint8_t> areas;
};

struct NavQuerySettings {
    // How far from the mesh the start and end of CalculatePath may lie,
    // as half extents of a box around each (metres).
    glm::vec3 pathEndpointExtents{1.0f, 2.0f, 1.0f};
    // A* node pool. 0 sizes it from the mesh, 4 per polygon (enough for any
    // search) within 2048..65535, Detour's limit.
    int maxSearchNodes = 0;
    int maxPathPolygons = 8192;  // longest polygon corridor of one path
};

// Bake builds tiles on worker threads; everything else is main thread only,
// because all queries share one Detour query object.
class NavMesh {
public:
    explicit NavMesh(const NavQuerySettings& query = {});
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh on success; on failure logs the reason and keeps the
    // mesh that was there before.
    NavBakeResult Bake(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings = {});
    void Clear();
    bool IsBaked() const;

    // The mesh as a file of Detour tiles with the fingerprint of its input
    // (NavBakeKey), written to a temporary file and renamed into place.
    // False, with the reason in `error`, when there is no mesh or the file
    // cannot be written.
    bool Save(const std::string& file, uint64_t sourceKey, std::string& error) const;
    // Replaces the mesh with the file's when its fingerprint is `sourceKey`;
    // otherwise (missing, out of date, unreadable) keeps the mesh there was
    // and says why. Logs nothing: the caller decides what to say.
    NavLoadResult Load(const std::string& file, uint64_t sourceKey);
    // Changes on every successful bake and on Clear, so holders of positions
    // on the old mesh (agents) know to place them again.
    uint32_t Generation() const;
    const NavMeshBuildSettings& Settings() const;  // of the current mesh
    int TileCount() const;
    int PolygonCount() const;

    // True when a path (complete or partial) was found; Invalid status and no
    // corners when start or end is not within pathEndpointExtents of the mesh.
    bool CalculatePath(glm::vec3 start, glm::vec3 end, uint32_t areaMask, NavPath& path) const;
    NavPath CalculatePath(glm::vec3 start, glm::vec3 end, uint32_t areaMask = kNavAllAreas) const;

    // Nearest point of the mesh within maxDistance of point, if any.
    std::optional<NavSampleHit> SamplePosition(glm::vec3 point, float maxDistance,
                                               uint32_t areaMask = kNavAllAreas) const;

    NavTriangulation Triangulation() const;

    // [Runtime obstacles] Convex volumes carved into (or re-marking) the mesh
    // after it was made: each change rebuilds only the tiles the volume
    // touches, from the input the mesh was made from, on a worker thread; the
    // new tiles replace the old ones in ApplyRebuiltTiles, which the
    // NavigationSystem calls every frame. Changes made while a rebuild runs
    // wait for the next one. Gone with the mesh (a bake, a load or Clear).
    // The id (> 0) names the obstacle; 0 when there is no mesh to carve or
    // the volume is not a convex footprint of three points or more.
    int AddObstacle(const NavObstacleVolume& volume);
    bool RemoveObstacle(int id);
    // Tiles whose rebuild waits or runs.
    int PendingTileRebuilds() const;
    // Swaps in the tiles a finished rebuild made and starts the next one;
    // with wait, first waits for the running rebuild (tests, tools). Returns
    // how many tiles were replaced.
    int ApplyRebuiltTiles(bool wait = false);
    // The input a loaded mesh was baked from (Load cannot know it), so its
    // tiles can be rebuilt under obstacles; Bake keeps its own.
    void KeepSource(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);

    // Path cost per metre through an area (default 1); at least 1, so the
    // straight-line estimate that guides the search stays a lower bound.
    void SetAreaCost(int area, float cost);
    float AreaCost(int area) const;

    struct Impl;  // Detour objects, shared with NavAgentSim (NavMeshImpl.h)
    Impl& Internal() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace korveld
