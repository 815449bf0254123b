// NavMesh::Bake: input checks, the tile grid, tiles built on worker threads,
// then the Detour mesh assembled on the calling thread.
#include "engine/base/Log.h"
#include "engine/nav/NavBakeGeometry.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/NavTileBuilder.h"

#include <DetourAlloc.h>

#include <future>
#include <set>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

namespace korveld {

namespace {

// Builds the result of a refused bake and logs the same text, so callers need not log it again.
// Bake returns through here before it touches impl_, which is how the previous mesh survives a
// failure.
NavBakeResult Failure(NavBakeError error, const std::string& message) {
    NavBakeResult result;
    result.error = error;
    result.message = "NavMesh bake: " + message;
    Log::Error(result.message);
    return result;
}

// Tile buffers are raw Detour allocations that no destructor releases, so each way out of Bake
// that still holds some has to pass here. Pointers already handed to the mesh are null by then and
// are skipped, which prevents a double free.
void FreeTiles(std::vector<NavTileResult>& tiles) {
    for (NavTileResult& tile : tiles) {
        if (tile.data) dtFree(tile.data);
        tile.data = nullptr;
    }
}

// Turns metres into the whole cells Recast works in. Shared by Bake and the rebuild worker, so
// rebuilt tiles come out with the same voxel sizes and border as their neighbours. The areaFlags
// and maxPolysPerTile fields are left for the caller to fill in.
NavTileConfig MakeTileConfig(const NavMeshBuildSettings& s, const NavBakeGeometry& g) {
    NavTileConfig c;
    rcConfig& r = c.recast;
    r.cs = s.cellSize;
    r.ch = s.cellHeight;
    r.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding never grants an agent more
    // room or a higher step than asked. With the defaults: 2.0 / 0.2 gives 10 cells of height, 0.9
    // / 0.2 = 4.5 gives a climb of 4 (0.8 m), and 0.6 / 0.3 gives a radius of 2.
    r.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    r.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    r.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    r.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    r.maxSimplificationError = s.edgeMaxError / s.cellSize;
    // Areas are divided by the area of one cell: 6 square metres at 0.3 m cells is 6 / 0.09 =
    // 66.7, cut to 66 cells.
    r.minRegionArea = static_cast<int>(s.regionMinArea / (s.cellSize * s.cellSize));
    r.mergeRegionArea = static_cast<int>(s.regionMergeArea / (s.cellSize * s.cellSize));
    r.maxVertsPerPoly = s.vertsPerPoly;
    r.tileSize = s.tileSize;
    // AddObstacle and RemoveObstacle repeat this sum in metres to find the tiles a volume affects;
    // change all three together.
    r.borderSize = r.walkableRadius + 3;  // room for the erosion and the contour tracing at tile edges
    // The rasterised square is the tile plus a border on both sides: 256 + 2 * 5 = 266 cells with
    // the defaults.
    r.width = r.tileSize + r.borderSize * 2;
    r.height = r.width;
    // Recast needs at least about one cell between height samples.
    r.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0.0f : s.detailSampleDistance;
    r.detailSampleMaxError = s.detailSampleMaxError;
    c.agentHeight = s.agentHeight;
    c.agentRadius = s.agentRadius;
    c.agentClimb = s.agentMaxClimb;
    // The tile grid starts at the lowest corner of the merged geometry. Bake gives Detour the same
    // corner, while a rebuild overwrites these two with the corner of the existing mesh.
    c.originX = g.bmin[0];
    c.originZ = g.bmin[2];
    c.tileWidth = s.tileSize * s.cellSize;
    c.partition = s.partition;
    return c;
}

}  // namespace

// Runs in stages: check the settings and input, lay out the grid, build tiles in parallel, then
// assemble mesh and query in local variables. Members change only in the last block, after the
// final step that can fail, so an early return leaves the old mesh, its query and its obstacles as
// they were.
NavBakeResult NavMesh::Bake(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
    const auto started = std::chrono::steady_clock::now();
    if (std::string bad = settings.Validate(); !bad.empty()) {
        return Failure(NavBakeError::BadSettings, "bad settings: " + bad);
    }

    NavBakeGeometry geometry;
    bool empty = false;
    // The returned text says what is wrong, and `empty` tells an input without triangles from a
    // malformed one, which get different error codes.
    if (std::string bad = MergeBakeInput(input, settings.agentMaxSlope, geometry, empty); !bad.empty()) {
        return Failure(empty ? NavBakeError::EmptyInput : NavBakeError::InvalidInput, bad);
    }
    for (const std::string& warning : geometry.warnings) Log::Warning("NavMesh bake: " + warning);
    if (geometry.walkableTriangles == 0) {
        std::string message = "nothing walkable: none of the " + std::to_string(geometry.TriangleCount()) +
                              " triangles has a walkable area and slopes less than " +
                              std::to_string(static_cast<int>(settings.agentMaxSlope)) + " degrees";
        if (geometry.downFacingTriangles > 0) {
            message += "; " + std::to_string(geometry.downFacingTriangles) +
                       " of them face down: walkable triangles must wind counter-clockwise seen from above (y up)";
        }
        return Failure(NavBakeError::NothingWalkable, message);
    }
    // One bit per area in use, so the bit count is the number of distinct areas. The limit comes
    // from the 16-bit polygon flags: each area needs a bit of its own there.
    const int areaKinds = std::popcount(geometry.usedAreas);
    if (areaKinds > 16) {
        return Failure(NavBakeError::InvalidInput,
                       "the input uses " + std::to_string(areaKinds) +
                           " walkable area numbers; one mesh holds at most 16 (Detour filters by 16 flag bits)");
    }

    NavTileConfig config = MakeTileConfig(settings, geometry);
    std::array<uint16_t, kNavMaxArea + 1> areaFlags{};
    // Flag bits are handed out in order to the areas in use, not taken from the area number. With
    // areas 1, 3 and 20 in use, their flags are 1, 2 and 4, and the other entries stay 0. That
    // lets area numbers above 15 fit in 16 bits.
    for (int area = 1, bit = 0; area <= kNavMaxArea; ++area) {
        if (geometry.usedAreas & NavAreaBit(area)) areaFlags[area] = static_cast<uint16_t>(1u << bit++);
    }
    std::copy(areaFlags.begin(), areaFlags.end(), config.areaFlags.begin());

    // Recast counts cells in ints; refuse extents that would overflow them.
    const double cellsX = (geometry.bmax[0] - geometry.bmin[0]) / settings.cellSize;
    const double cellsZ = (geometry.bmax[2] - geometry.bmin[2]) / settings.cellSize;
    if (cellsX > 1e8 || cellsZ > 1e8) {
        return Failure(NavBakeError::TooLarge,
                       "the input spans more than 100 million cells across; "
                       "raise cellSize or bake a smaller part");
    }
    int gridW = 0, gridH = 0;
    rcCalcGridSize(geometry.bmin, geometry.bmax, settings.cellSize, &gridW, &gridH);
    // Division rounded up, so a partly filled last tile counts: 1000 cells with 256-cell tiles
    // give (1000 + 255) / 256 = 4 tiles. The sum and the product below are 64-bit because a wide
    // grid would overflow int before the limit could refuse it.
    const long long tilesX = (static_cast<long long>(gridW) + settings.tileSize - 1) / settings.tileSize;
    const long long tilesZ = (static_cast<long long>(gridH) + settings.tileSize - 1) / settings.tileSize;
    // Limits the whole grid, empty tiles included, before the grid is made: 1024 x 1024 tiles just
    // passes. The number of tiles that hold something is limited separately below.
    if (tilesX * tilesZ > (1 << 20)) {
        return Failure(NavBakeError::TooLarge, "the input spans " + std::to_string(tilesX) + " x " +
                                                   std::to_string(tilesZ) + " tiles; raise tileSize or cellSize");
    }
    const NavTileGrid grid(geometry, config.originX, config.originZ, config.tileWidth,
                           config.recast.borderSize * settings.cellSize, static_cast<int>(tilesX),
                           static_cast<int>(tilesZ));

    // Only tiles with a walkable triangle become jobs. The list is in row order and results keep
    // the same index, so tiles enter the mesh in an order that doesn't depend on which thread
    // finished first.
    std::vector<std::pair<int, int>> jobs;
    for (int tz = 0; tz < grid.TilesZ(); ++tz) {
        for (int tx = 0; tx < grid.TilesX(); ++tx) {
            if (grid.HasWalkable(tx, tz)) jobs.emplace_back(tx, tz);
        }
    }
    // A polygon reference holds salt, tile and polygon bits in 32 bits, the
    // salt needing at least 10 of them.
    const int tileBits = std::max(1, static_cast<int>(std::bit_width(std::bit_ceil(jobs.size())) - 1));
    // The tile count is rounded up to a power of two and polygons get what is left of 32 - 10 = 22
    // bits, at most 15. For example, 300 jobs round up to 512, so 9 tile bits and 13 polygon bits,
    // or 8192 polygons per tile. A single job still takes 1 tile bit.
    const int polyBits = std::min(15, 22 - tileBits);
    // Fewer than 8 bits would leave under 256 polygons per tile. The check first fails at 15 tile
    // bits, so 16384 jobs is the most one mesh takes.
    if (polyBits < 8) {
        return Failure(NavBakeError::TooLarge, std::to_string(jobs.size()) +
                                                   " tiles hold walkable triangles, too many for one mesh; "
                                                   "raise tileSize");
    }
    config.maxPolysPerTile = 1 << polyBits;

    // One slot per job, sized before the threads start. Each slot is written by the one thread
    // that drew its index, so the vector needs no lock as long as it is not resized.
    std::vector<NavTileResult> results(jobs.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    // Run by the helpers and by the calling thread alike. Each keeps its own scratch and draws the
    // next index from the shared counter, so a slow tile holds up only the thread building it.
    auto work = [&] {
        NavTileScratch scratch;
        for (size_t i = next++; i < jobs.size() && !failed; i = next++) {
            // An exception leaving a thread's function would end the process, so it is turned into
            // a failed result that the calling thread reports after the join.
            try {
                results[i] = BuildNavTile(config, geometry, grid, jobs[i].first, jobs[i].second, scratch);
            } catch (const std::exception& e) {
                results[i].error = NavBakeError::RecastFailed;
                results[i].message = std::string("tile build threw: ") + e.what();
            }
            // Makes the other threads stop after the tile they are on, since one failed tile fails
            // the whole bake.
            if (results[i].error != NavBakeError::None) failed = true;
        }
    };
    // The calling thread counts as one, hence the loop from 1: buildThreads 4 with 3 jobs gives 3
    // threads, 2 of them helpers.
    const int threadCount = static_cast<int>(std::min<size_t>(settings.buildThreads, jobs.size()));
    std::vector<std::thread> helpers;
    // Failing to start a thread only makes the bake slower. The helpers already running must still
    // reach the join below, because destroying a joinable std::thread ends the process.
    try {
        for (int i = 1; i < threadCount; ++i) helpers.emplace_back(work);
    } catch (const std::system_error& e) {
        Log::Warning(std::string("NavMesh bake: could not start a build thread (") + e.what() + "); going on with " +
                     std::to_string(helpers.size() + 1));
    }
    work();
    // After the joins no thread writes to results, so everything below reads them without locks.
    for (std::thread& t : helpers) t.join();

    // Logging waits until here so that messages come from one thread and in job order. At most 20
    // are written out; with 50 warnings the last line reports 30 more.
    int warningsLogged = 0, warningsTotal = 0;
    for (const NavTileResult& r : results) {
        for (const std::string& w : r.warnings) {
            if (warningsLogged < 20) {
                Log::Warning("NavMesh bake: Recast: " + w);
                ++warningsLogged;
            }
            ++warningsTotal;
        }
    }
    if (warningsTotal > warningsLogged) {
        Log::Warning("NavMesh bake: " + std::to_string(warningsTotal - warningsLogged) + " more Recast warnings");
    }
    // When several tiles failed, the first in job order is reported. Tiles that did succeed hold
    // buffers too, so all are freed.
    for (const NavTileResult& r : results) {
        if (r.error != NavBakeError::None) {
            NavBakeError error = r.error;
            std::string message = r.message;
            FreeTiles(results);
            return Failure(error, message);
        }
    }

    // The deleter releases the mesh along with the tiles it has taken over, so the returns below
    // only need to free the tiles not yet added.
    std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh) {
        FreeTiles(results);
        return Failure(NavBakeError::DetourFailed, "dtAllocNavMesh: out of memory");
    }
    dtNavMeshParams params{};
    // Must be the corner and tile size the tiles were built with, or Detour would look for them in
    // the wrong place. Detour's tileHeight is the size along z, not a vertical one.
    params.orig[0] = geometry.bmin[0];
    params.orig[1] = geometry.bmin[1];
    params.orig[2] = geometry.bmin[2];
    params.tileWidth = config.tileWidth;
    params.tileHeight = config.tileWidth;
    // The same powers of two as the bit split above, so Detour divides its references the same way
    // and keeps at least 10 bits of salt.
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (dtStatus status = mesh->init(&params); dtStatusFailed(status)) {
        FreeTiles(results);
        return Failure(NavBakeError::DetourFailed, "dtNavMesh::init: " + DetourStatusText(status));
    }
    NavBakeResult result;
    for (NavTileResult& tile : results) {
        // The job had walkable triangles, but no surface was left of them after the build.
        if (!tile.data) {
            ++result.emptyTiles;
            continue;
        }
        // From here the mesh owns the data and frees it with itself.
        dtStatus status = mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr);
        // Detour takes ownership only when addTile succeeds, so the refused buffer is freed here.
        // Clearing the pointer keeps FreeTiles from freeing it again.
        if (dtStatusFailed(status)) {
            dtFree(tile.data);
            tile.data = nullptr;
            FreeTiles(results);
            return Failure(NavBakeError::DetourFailed, "dtNavMesh::addTile: " + DetourStatusText(status));
        }
        tile.data = nullptr;
        ++result.tiles;
        result.polygons += tile.polygons;
    }
    // Adds the grid tiles that never became jobs: a 4 x 3 grid with 10 jobs adds 2.
    result.emptyTiles += static_cast<int>(tilesX * tilesZ - static_cast<long long>(jobs.size()));
    // Differs from the earlier check: there were walkable triangles, but filtering by height,
    // radius and region size left nothing of them.
    if (result.polygons == 0) {
        return Failure(NavBakeError::NothingWalkable,
                       "nothing walkable: no walkable surface survived the build; each is smaller than "
                       "regionMinArea, narrower than twice agentRadius, lower than agentHeight, or carved out");
    }

    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query(dtAllocNavMeshQuery());
    if (!query) return Failure(NavBakeError::DetourFailed, "dtAllocNavMeshQuery: out of memory");
    // 300 polygons ask for 1200 nodes and get 2048; 20000 ask for 80000 and get 65535. A positive
    // maxSearchNodes is passed on unchanged.
    const int nodes =
        impl_->query.maxSearchNodes > 0 ? impl_->query.maxSearchNodes : std::clamp(result.polygons * 4, 2048, 65535);
    if (dtStatus status = query->init(mesh.get(), nodes); dtStatusFailed(status)) {
        return Failure(NavBakeError::DetourFailed, "dtNavMeshQuery::init: " + DetourStatusText(status));
    }

    // Nothing below can refuse the new mesh any more. Rebuilds go first because their tiles and
    // obstacles belong to the old mesh. The old query is replaced before the mesh it points to is
    // destroyed.
    impl_->DropRebuilds();
    impl_->navQuery = std::move(query);
    impl_->mesh = std::move(mesh);
    // A private copy, so rebuilds under obstacles don't depend on how long the caller keeps its
    // input.
    impl_->source = std::make_shared<const NavMeshBuildInput>(input);
    impl_->settings = settings;
    impl_->areaFlags = areaFlags;
    impl_->tiles = result.tiles;
    impl_->polygons = result.polygons;
    ++impl_->generation;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Log::Info("NavMesh bake: " + std::to_string(result.tiles) + " tiles, " + std::to_string(result.polygons) +
              " polygons in " + std::to_string(static_cast<int>(result.seconds * 1000)) + " ms");
    return result;
}

// [Runtime obstacles]

void NavMesh::Impl::DropRebuilds() {
    if (running) {
        for (RebuiltTile& tile : running->done.get())
            if (tile.data) dtFree(tile.data);
        running.reset();
    }
    obstacles.clear();
    dirtyTiles.clear();
}

// Does nothing without a mesh. After Load this is what makes AddObstacle usable, because Load
// clears the source; rebuilds then run with the settings read from the file.
void NavMesh::KeepSource(const NavMeshBuildInput& input, const NavMeshBuildSettings&) {
    if (impl_->mesh) impl_->source = std::make_shared<const NavMeshBuildInput>(input);
}

namespace {

// The tiles a volume's footprint (widened by the rasteriser's border) touches.
void TilesUnder(const NavObstacleVolume& v, const dtNavMeshParams& params, float border,
                std::set<std::pair<int, int>>& out) {
    // Takes the bounding box of the footprint, so a slanted volume may mark a few tiles it doesn't
    // touch. That costs a needless rebuild, not a wrong mesh. The footprint must not be empty,
    // which AddObstacle has checked.
    float minX = v.footprint[0].x, maxX = minX, minZ = v.footprint[0].z, maxZ = minZ;
    for (const glm::vec3& p : v.footprint) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // floor rather than a plain cast, which would round -0.5 up to tile 0. Example with origin 0,
    // tiles of 76.8 m and a border of 1.5 m: a volume from x = 77.5 to 80 lies in tile 1, but 76.0
    // falls in tile 0, so both are marked because tile 0's border reaches the volume.
    const auto cell = [&](float at, float origin) { return int(std::floor((at - origin) / params.tileWidth)); };
    for (int x = cell(minX - border, params.orig[0]); x <= cell(maxX + border, params.orig[0]); ++x)
        for (int z = cell(minZ - border, params.orig[2]); z <= cell(maxZ + border, params.orig[2]); ++z)
            out.emplace(x, z);
}

}  // namespace

// Only records the volume and marks tiles dirty; the mesh changes later, through
// ApplyRebuiltTiles. Several changes made before that call share one rebuild, and a tile they have
// in common is built once.
int NavMesh::AddObstacle(const NavObstacleVolume& volume) {
    if (!impl_->mesh || !impl_->source) {
        Log::Error("NavMesh: AddObstacle: there is no mesh (or no input it was made from) to carve");
        return 0;
    }
    // Written as a negated comparison so that a NaN height is refused too.
    if (volume.footprint.size() < 3 || !(volume.maxY > volume.minY)) {
        Log::Error("NavMesh: AddObstacle: an obstacle needs a footprint of three points or more and maxY above minY");
        return 0;
    }
    const int id = impl_->nextObstacle++;
    impl_->obstacles.emplace(id, volume);
    // The rasteriser's border in metres, as in MakeTileConfig: with the defaults (2 + 3) * 0.3 =
    // 1.5 m. If it were smaller, a neighbouring tile could keep a surface that ignores the volume.
    const float border =
        float(int(std::ceil(impl_->settings.agentRadius / impl_->settings.cellSize)) + 3) * impl_->settings.cellSize;
    TilesUnder(volume, *impl_->mesh->getParams(), border, impl_->dirtyTiles);
    return id;
}

// Marks the same tiles AddObstacle did; building them without the volume is what restores the
// surface. An unknown id, or one from before the mesh was replaced, returns false.
bool NavMesh::RemoveObstacle(int id) {
    auto it = impl_->obstacles.find(id);
    if (it == impl_->obstacles.end()) return false;
    const float border =
        float(int(std::ceil(impl_->settings.agentRadius / impl_->settings.cellSize)) + 3) * impl_->settings.cellSize;
    // Has to come before the erase, which destroys the footprint read here.
    TilesUnder(it->second, *impl_->mesh->getParams(), border, impl_->dirtyTiles);
    impl_->obstacles.erase(it);
    return true;
}

// A tile marked again while its rebuild runs counts twice, since it will be built twice.
int NavMesh::PendingTileRebuilds() const {
    return int(impl_->dirtyTiles.size()) + (impl_->running ? int(impl_->running->tiles.size()) : 0);
}

// First takes over a finished rebuild, then starts the next if tiles are dirty, so at most one
// worker runs at a time. A new obstacle thus needs two calls: one starts its rebuild and a later
// one swaps the tiles in. To finish everything, call with wait until PendingTileRebuilds is 0.
int NavMesh::ApplyRebuiltTiles(bool wait) {
    Impl& m = *impl_;
    int replaced = 0;
    // Waiting for zero seconds only asks whether the worker is done, so a frame is not held up by
    // a rebuild still running.
    if (m.running && (wait || m.running->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
        std::vector<Impl::RebuiltTile> tiles = m.running->done.get();
        m.running.reset();
        for (Impl::RebuiltTile& tile : tiles) {
            // The old tile has to go first, because Detour refuses a tile at a place already
            // taken. Its polygon count is read before removeTile, which frees the data the header
            // lies in.
            if (const dtTileRef old = m.mesh->getTileRefAt(tile.x, tile.z, 0)) {
                const dtMeshTile* previous = m.mesh->getTileByRef(old);
                m.polygons -= previous && previous->header ? previous->header->polyCount : 0;
                m.mesh->removeTile(old, nullptr, nullptr);
                --m.tiles;
            }
            // Nothing walkable is left here, for example under a volume covering the whole tile,
            // so the place stays empty.
            if (!tile.data) continue;
            if (dtStatus status = m.mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr);
                dtStatusFailed(status)) {
                dtFree(tile.data);
                Log::Error("NavMesh: a rebuilt tile was refused by Detour: " + DetourStatusText(status));
                continue;
            }
            m.polygons += tile.polygons;
            ++m.tiles;
            ++replaced;
        }
    }
    if (!m.running && !m.dirtyTiles.empty() && m.mesh && m.source) {
        // The worker gets copies of all it reads: the input, the obstacles as
        // they are now and the settings; the mesh is touched here only.
        auto input = std::make_shared<NavMeshBuildInput>(*m.source);
        // Added after the volumes the input already had, which therefore stay in effect. The
        // source itself is not changed, so removing an obstacle just means leaving it out next
        // time.
        for (const auto& [id, volume] : m.obstacles) input->obstacles.push_back(volume);
        auto rebuild = std::make_unique<Impl::Rebuild>();
        // The rebuild keeps its own list for PendingTileRebuilds. Clearing the dirty set lets
        // changes made from now on collect for the following rebuild.
        rebuild->tiles.assign(m.dirtyTiles.begin(), m.dirtyTiles.end());
        m.dirtyTiles.clear();
        const NavMeshBuildSettings settings = m.settings;
        const dtNavMeshParams params = *m.mesh->getParams();
        const std::array<uint16_t, kNavMaxArea + 1> areaFlags = m.areaFlags;
        // Everything is captured by value, so the worker doesn't read members the main thread may
        // change meanwhile.
        rebuild->done = std::async(std::launch::async, [input, settings, params, areaFlags, tiles = rebuild->tiles]() {
            std::vector<Impl::RebuiltTile> out;
            NavBakeGeometry geometry;
            bool empty = false;
            // Returning no tiles leaves the mesh as it is.
            if (!MergeBakeInput(*input, settings.agentMaxSlope, geometry, empty).empty()) return out;
            NavTileConfig config = MakeTileConfig(settings, geometry);
            // The tiles of the mesh there is: its corner and its sizes, not the merged input's.
            config.originX = params.orig[0];
            config.originZ = params.orig[2];
            // Tiles must stay within the polygon count the mesh's references were laid out for,
            // and carry the same flag bit per area as the tiles that remain.
            config.maxPolysPerTile = params.maxPolys;
            std::copy(areaFlags.begin(), areaFlags.end(), config.areaFlags.begin());
            // The grid only has to reach the furthest tile asked for: tiles (2, 5) and (4, 1) give
            // 5 x 6.
            int tilesX = 0, tilesZ = 0;
            for (const auto& [x, z] : tiles) {
                tilesX = std::max(tilesX, x + 1);
                tilesZ = std::max(tilesZ, z + 1);
            }
            const NavTileGrid grid(geometry, config.originX, config.originZ, config.tileWidth,
                                   config.recast.borderSize * settings.cellSize, tilesX, tilesZ);
            NavTileScratch scratch;
            for (const auto& [x, z] : tiles) {
                // A volume near or beyond the low edge of the mesh marks negative tiles, which lie
                // outside the grid.
                if (x < 0 || z < 0) continue;
                NavTileResult built = BuildNavTile(config, geometry, grid, x, z, scratch);
                if (built.error != NavBakeError::None) {
                    if (built.data) dtFree(built.data);
                    continue;  // the old tile stays
                }
                // The buffer now belongs to whoever takes the future's result: ApplyRebuiltTiles
                // hands it to the mesh, DropRebuilds frees it.
                out.push_back({x, z, built.data, built.size, built.polygons});
            }
            return out;
        });
        m.running = std::move(rebuild);
    }
    return replaced;
}

}  // namespace korveld
