// Navigation mesh figures: bake time and path queries per second on a 1 km x
// 1 km flat world with 300 boxes, each beside the plain library doing the same
// job in the same run (a tiled Recast build on the same number of threads as
// ours that hands every triangle and volume to every tile, and
// dtNavMeshQuery::findPath with a 2048-node pool). Goals: bake under 2 s, at
// least 20,000 paths per second. Level start loads the baked file instead:
// BM_NavLoadBaked1km300Boxes beside the bake of the same mesh.
#include "engine/base/Log.h"
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace korveld;

namespace {

// Builds one fixed world of a flat ground and turned boxes, and measures the engine's NavMesh on
// it against Recast and Detour called directly. World() makes the input once, and the bakes and
// the load benchmark read the same object. PlainTiledBuild turns that input into a Detour mesh
// tile by tile on several threads. Queries() keeps one finished mesh of both kinds and a list of
// point pairs for the path benchmark. Where both sides run in one loop, our time is reported as
// the iteration time and the plain time appears only in the counters.
constexpr float kWorldSize = 1000.0f;
constexpr int kBoxCount = 300;
// A fixed seed gives the same boxes on each run with the same standard library, so figures from
// two runs can be compared. Queries() uses this number plus one.
constexpr unsigned kRandomStart = 20240611u;

// [SECTION] The world

NavTriangleMesh Ground() {
    NavTriangleMesh ground;
    ground.vertices = {{0, 0, 0}, {0, 0, kWorldSize}, {kWorldSize, 0, kWorldSize}, {kWorldSize, 0, 0}};
    // The winding decides whether the floor is walkable. For 0, 1, 2 the edges (0,0,W) and (W,0,W)
    // have the cross product (0,W*W,0), which points up. Wound the other way the normal would
    // point down and rcClearUnwalkableTriangles would drop the ground.
    ground.indices = {0, 1, 2, 0, 2, 3};  // counter-clockwise seen from above
    return ground;
}

// A closed box turned by yaw, with its footprint carved out so the floor
// inside does not become an island.
void AddBox(NavMeshBuildInput& input, glm::vec3 centre, glm::vec3 size, float yaw) {
    // The box's own x and z axes after a turn by yaw about y. Both stay horizontal, so the base
    // remains flat on the floor.
    const glm::vec3 ax(std::cos(yaw), 0, -std::sin(yaw));
    const glm::vec3 az(std::sin(yaw), 0, std::cos(yaw));
    NavTriangleMesh box;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the corner number pick the x, y and z side. Corner 5 is binary 101:
        // +x, bottom, +z. The height runs from 0 to 1, not from -0.5 to 0.5, so centre is the
        // middle of the base. The index list and the footprint below depend on this numbering.
        const float sx = (i & 1) ? 0.5f : -0.5f, sy = (i & 2) ? 1.0f : 0.0f, sz = (i & 4) ? 0.5f : -0.5f;
        box.vertices.push_back(centre + ax * (sx * size.x) + az * (sz * size.z) + glm::vec3(0, sy * size.y, 0));
    }
    // Outward faces; the top is wound counter-clockwise seen from above.
    box.indices = {2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 0, 4, 6, 0, 6, 2,
                   1, 3, 7, 1, 7, 5, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    NavObstacleVolume volume;
    // The four bottom corners in the order they follow each other round the base. Taken as 0, 1,
    // 4, 5 the outline would cross itself, and rcMarkConvexPolyArea needs a convex outline.
    for (int i : {0, 1, 5, 4}) volume.footprint.push_back(box.vertices[i]);
    // The volume reaches 1 m past the box at both ends, so the floor under it and its roof both
    // fall inside. A box 3 m high standing at y = 0 gets the range -1 to 4.
    volume.minY = centre.y - 1.0f;
    volume.maxY = centre.y + size.y + 1.0f;
    input.meshes.push_back(std::move(box));
    input.obstacles.push_back(std::move(volume));
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The benchmarks call it before their loops, which keeps the construction out of the timings.
const NavMeshBuildInput& World() {
    static const NavMeshBuildInput input = [] {
        NavMeshBuildInput in;
        in.meshes.push_back(Ground());
        std::mt19937 random(kRandomStart);
        // Centres keep 20 m from the edge. The largest footprint, 20 by 20 m, reaches about 14.1 m
        // from its centre at the corners, so no box sticks out over the ground whatever its turn.
        // Half a turn is range enough, because a box turned by 180 degrees covers the same space.
        // Boxes may overlap, as each is placed without looking at the others.
        std::uniform_real_distribution<float> where(20.0f, kWorldSize - 20.0f), side(4.0f, 20.0f), height(3.0f, 10.0f),
            turn(0.0f, 3.14159f);
        for (int i = 0; i < kBoxCount; ++i) {
            AddBox(in, {where(random), 0.0f, where(random)}, {side(random), height(random), side(random)},
                   turn(random));
        }
        return in;
    }();
    return input;
}

// [SECTION] The plain library build: what a straightforward tiled build does

struct PlainMesh {
    // Owns the Detour mesh, and with it the tile data handed over by addTile. A copy would free
    // the same mesh twice, so it is passed around in a unique_ptr.
    dtNavMesh* mesh = nullptr;
    int polygons = 0;
    ~PlainMesh() { dtFreeNavMesh(mesh); }
};

// Joins the meshes into one triangle list, lays a tile grid over its bounds, lets the threads
// build tile data into separate slots and then adds the filled slots to the mesh on the calling
// thread.
std::unique_ptr<PlainMesh> PlainTiledBuild(const NavMeshBuildInput& input, const NavMeshBuildSettings& s) {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> meshAreas;
    for (const NavTriangleMesh& m : input.meshes) {
        // Each mesh counts its vertices from 0, so its indices are shifted by the vertices already
        // stored. The ground takes 0 to 3, so the first box has base 4 and its index 2 becomes 6.
        // This must be read before the mesh's own vertices are appended.
        const int base = static_cast<int>(verts.size() / 3);
        for (const glm::vec3& v : m.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
        for (uint32_t i : m.indices) tris.push_back(base + static_cast<int>(i));
        meshAreas.insert(meshAreas.end(), m.indices.size() / 3, static_cast<unsigned char>(m.area));
    }
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    float bmin[3], bmax[3];
    rcCalcBounds(verts.data(), nv, bmin, bmax);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants these in whole cells. Height and radius round up so the agent gets no less room
    // than asked for, and climb rounds down so it steps no higher. With 0.3 m cells a 2 m height
    // becomes 7 cells and a 0.4 m climb becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError / s.cellSize;
    // Region sizes are areas, so they are divided by the area of a cell and not by its side: 2
    // square metres at 0.25 m cells are 32 cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    cfg.tileSize = s.tileSize;
    // Each tile is rasterized with a margin of its neighbours' ground. Without it the erosion
    // would eat into the tile along its own edges and adjoining tiles would not meet. A radius of
    // 2 cells gives a border of 5, so a 64-cell tile is built on a 74-cell field.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailSampleMaxError;
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    // Rounds up so a partly filled last row or column still gets a tile: 1000 cells at 64 per tile
    // give 1063 / 64 = 16.
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize, th = (gh + cfg.tileSize - 1) / cfg.tileSize;
    const float tcs = cfg.tileSize * cfg.cs;

    auto out = std::make_unique<PlainMesh>();
    out->mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin);
    params.tileWidth = params.tileHeight = tcs;
    // Finds the smallest power of two that holds the whole grid, starting at 2 tiles. A grid of 16
    // by 16 needs 8 bits.
    int tileBits = 1;
    while ((1 << tileBits) < tw * th) ++tileBits;
    params.maxTiles = 1 << tileBits;
    // A 32-bit polygon reference shares its bits between tile, polygon and salt, and Detour wants
    // at least 10 for the salt. That leaves 22: with 8 tile bits, 14 remain, or 16,384 polygons
    // per tile.
    params.maxPolys = 1 << (22 - tileBits);
    out->mesh->init(&params);

    // Tiles on the same number of threads as our bake (the calling one included).
    struct Built {
        // Stays null for a tile without polygons or one whose data could not be created, and the
        // merge at the end skips it.
        unsigned char* data = nullptr;
        int size = 0;
        int polygons = 0;
    };
    std::vector<Built> built(static_cast<size_t>(tw) * static_cast<size_t>(th));
    // Hands out tile numbers. Each number goes to one thread, which writes only that element of
    // built, and the vector does not grow meanwhile, so no lock is needed.
    std::atomic<int> next{0};
    auto work = [&] {
        rcContext ctx(false);
        std::vector<unsigned char> areas(nt);
        for (int job = next++; job < tw * th; job = next++) {
            // Tiles are numbered row by row: with 16 tiles per row, job 35 is tile x 3, z 2.
            const int tx = job % tw, tz = job / tw;
            rcConfig tc = cfg;
            tc.bmin[0] = bmin[0] + tx * tcs - cfg.borderSize * cfg.cs;
            tc.bmin[1] = bmin[1];
            tc.bmin[2] = bmin[2] + tz * tcs - cfg.borderSize * cfg.cs;
            tc.bmax[0] = bmin[0] + (tx + 1) * tcs + cfg.borderSize * cfg.cs;
            tc.bmax[1] = bmax[1];
            tc.bmax[2] = bmin[2] + (tz + 1) * tcs + cfg.borderSize * cfg.cs;
            rcHeightfield* hf = rcAllocHeightfield();
            rcCreateHeightfield(&ctx, *hf, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch);
            // Steep triangles are overwritten with the null area in the next call, so each thread
            // works on its own copy and leaves the shared meshAreas as it is.
            areas = meshAreas;
            rcClearUnwalkableTriangles(&ctx, tc.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
            rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf, tc.walkableClimb);
            // This filter makes low obstacles walkable, and the next two take walkability away at
            // ledges and under low ceilings. Run last, it could give back spans they had removed.
            rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *hf);
            rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *hf);
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *hf, *chf);
            rcFreeHeightField(hf);
            for (const NavObstacleVolume& v : input.obstacles) {
                std::vector<float> poly;
                for (const glm::vec3& p : v.footprint) poly.insert(poly.end(), {p.x, v.minY, p.z});
                rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(v.footprint.size()), v.minY, v.maxY,
                                     static_cast<unsigned char>(v.area), *chf);
            }
            // Erosion comes after the volumes are marked, so an area they set to null is kept at
            // the agent's radius just like a wall.
            rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf);
            if (s.partition == NavPartition::Watershed) {
                // Only the watershed partition reads the distance field; the other two work
                // without it.
                rcBuildDistanceField(&ctx, *chf);
                rcBuildRegions(&ctx, *chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea);
            } else if (s.partition == NavPartition::Monotone) {
                rcBuildRegionsMonotone(&ctx, *chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea);
            } else {
                rcBuildLayerRegions(&ctx, *chf, tc.borderSize, tc.minRegionArea);
            }
            rcContourSet* cset = rcAllocContourSet();
            rcBuildContours(&ctx, *chf, tc.maxSimplificationError, tc.maxEdgeLen, *cset);
            rcPolyMesh* pmesh = rcAllocPolyMesh();
            rcBuildPolyMesh(&ctx, *cset, tc.maxVertsPerPoly, *pmesh);
            rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
            rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, tc.detailSampleDist, tc.detailSampleMaxError, *dmesh);
            // Kept until here because the detail mesh samples its heights from the compact field.
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            if (pmesh->npolys > 0) {
                // rcBuildPolyMesh leaves the flags at 0, and the default dtQueryFilter accepts
                // only polygons with at least one flag set. Without this no query would find a
                // polygon.
                for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
                dtNavMeshCreateParams p{};
                p.verts = pmesh->verts;
                p.vertCount = pmesh->nverts;
                p.polys = pmesh->polys;
                p.polyAreas = pmesh->areas;
                p.polyFlags = pmesh->flags;
                p.polyCount = pmesh->npolys;
                p.nvp = pmesh->nvp;
                p.detailMeshes = dmesh->meshes;
                p.detailVerts = dmesh->verts;
                p.detailVertsCount = dmesh->nverts;
                p.detailTris = dmesh->tris;
                p.detailTriCount = dmesh->ntris;
                // Detour takes these three in world units, unlike the cell counts in cfg.
                p.walkableHeight = s.agentHeight;
                p.walkableRadius = s.agentRadius;
                p.walkableClimb = s.agentMaxClimb;
                p.tileX = tx;
                p.tileY = tz;
                rcVcopy(p.bmin, pmesh->bmin);
                rcVcopy(p.bmax, pmesh->bmax);
                p.cs = tc.cs;
                p.ch = tc.ch;
                p.buildBvTree = true;
                unsigned char* data = nullptr;
                int size = 0;
                if (dtCreateNavMeshData(&p, &data, &size))
                    built[static_cast<size_t>(job)] = {data, size, pmesh->npolys};
            }
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    };
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread works too: 4 build threads mean 3 helpers. The
    // lambda refers to local variables, so the helpers must be joined before this function
    // returns.
    for (int i = 1; i < s.buildThreads; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    for (const Built& b : built) {
        if (!b.data) continue;
        // Tiles are added by one thread in grid order, so their order does not depend on which
        // thread finished first. DT_TILE_FREE_DATA gives the data to the mesh, so it is not freed
        // here.
        out->mesh->addTile(b.data, b.size, DT_TILE_FREE_DATA, 0, nullptr);
        out->polygons += b.polygons;
    }
    return out;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// [SECTION] Bake

// Argument: the partition, the default (Layers) and Watershed.
void BM_NavBake1km300Boxes(benchmark::State& state) {
    Log::SetQuiet(true);
    const NavMeshBuildInput& input = World();
    NavMeshBuildSettings settings;
    settings.partition = static_cast<NavPartition>(state.range(0));
    state.SetLabel(settings.partition == NavPartition::Layers ? "layers (default)" : "watershed");
    double ours = 0, plain = 0;
    int ourPolys = 0, plainPolys = 0;
    for (auto _ : state) {
        NavMesh mesh;
        auto t0 = std::chrono::steady_clock::now();
        NavBakeResult result = mesh.Bake(input, settings);
        const double o = Seconds(t0);
        if (!result) state.SkipWithError(result.message.c_str());
        t0 = std::chrono::steady_clock::now();
        auto reference = PlainTiledBuild(input, settings);
        const double p = Seconds(t0);
        // Only our bake counts as the iteration's time. The plain build runs in the same pass, and
        // would be counted as well without UseManualTime.
        state.SetIterationTime(o);
        ours += o;
        plain += p;
        ourPolys = result.polygons;
        plainPolys = reference->polygons;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["plain_s"] = plain / n;
    // The ratio of the summed times equals the ratio of the means. Above 1 our bake is the faster
    // one: 6 s plain against 1.5 s ours gives 4.
    state.counters["plain_over_ours"] = plain / ours;
    state.counters["polys"] = ourPolys;
    state.counters["plain_polys"] = plainPolys;
    state.counters["threads"] = settings.buildThreads;
}
BENCHMARK(BM_NavBake1km300Boxes)
    ->Arg(static_cast<int>(NavPartition::Layers))
    ->Arg(static_cast<int>(NavPartition::Watershed))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same mesh loaded from its baked file, as a level start does, beside
// baking it: what the offline bake saves at level start.
void BM_NavLoadBaked1km300Boxes(benchmark::State& state) {
    Log::SetQuiet(true);
    const NavMeshBuildInput& input = World();
    const NavMeshBuildSettings settings;
    const std::string file = (std::filesystem::temp_directory_path() / "korveld-bench-nav.navmesh").string();
    std::string error;
    {
        NavMesh baked;
        const auto t0 = std::chrono::steady_clock::now();
        // Save runs only if the bake succeeded, and a failure of either returns before the timed
        // loop. The file is stored under the key that Load is given below.
        if (!baked.Bake(input, settings) || !baked.Save(file, NavBakeKey(input, settings), error)) {
            state.SkipWithError("bake or save failed");
            return;
        }
        // Covers the bake, the key and the writing of the file, not the bake alone.
        state.counters["bake_ms"] = Seconds(t0) * 1e3;
    }
    // Computed once outside the loop, so the load time does not include it.
    const uint64_t key = NavBakeKey(input, settings);
    for (auto _ : state) {
        // A new mesh for each pass, so each load starts from nothing. Its destruction is part of
        // the measured time.
        NavMesh mesh;
        if (!mesh.Load(file, key)) state.SkipWithError("load failed");
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_NavLoadBaked1km300Boxes)->Unit(benchmark::kMillisecond);

// [SECTION] Path queries

struct QueryWorld {
    NavMesh mesh;
    std::unique_ptr<PlainMesh> plain;
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
};

// Both meshes and the pairs are made on the first call, which the benchmark makes before its loop,
// and are shared from then on.
QueryWorld& Queries() {
    static const std::unique_ptr<QueryWorld> world = [] {
        auto w = std::make_unique<QueryWorld>();
        w->mesh.Bake(World());
        w->plain = PlainTiledBuild(World(), NavMeshBuildSettings{});
        std::mt19937 random(kRandomStart + 1);
        std::uniform_real_distribution<float> where(0.0f, kWorldSize);
        while (w->pairs.size() < 4000) {
            const glm::vec3 a(where(random), 0, where(random)), b(where(random), 0, where(random));
            // Points are drawn over the whole square, and a pair is dropped as a whole when
            // SamplePosition finds nothing for either end. Only our mesh decides this; the plain
            // one is not asked.
            if (w->mesh.SamplePosition(a, 0.5f) && w->mesh.SamplePosition(b, 0.5f)) w->pairs.emplace_back(a, b);
        }
        return w;
    }();
    return *world;
}

void BM_NavPathRandomPoints(benchmark::State& state) {
    Log::SetQuiet(true);
    QueryWorld& w = Queries();
    dtNavMeshQuery* plainQuery = dtAllocNavMeshQuery();
    plainQuery->init(w.plain->mesh, 2048);
    dtQueryFilter filter;
    // Half sizes of the box that findNearestPoly searches, so it looks through 2 by 4 by 2 m
    // around the point.
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    // Must hold as many entries as the limit passed to findPath. A longer path is cut off there
    // and so does not count as complete.
    std::vector<dtPolyRef> polys(256);
    NavPath path;
    double ours = 0, plain = 0;
    long long count = 0, complete = 0, plainComplete = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const auto& [a, b] : w.pairs) {
            w.mesh.CalculatePath(a, b, kNavAllAreas, path);
            complete += path.status == NavPathStatus::Complete;
        }
        const double o = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        for (const auto& [a, b] : w.pairs) {
            // findNearestPoly leaves 0 where it finds no polygon. findPath then refuses the
            // reference, n is 0 and the pair counts as incomplete.
            dtPolyRef sr = 0, er = 0;
            float sp[3], ep[3];
            plainQuery->findNearestPoly(&a.x, extents, &filter, &sr, sp);
            plainQuery->findNearestPoly(&b.x, extents, &filter, &er, ep);
            int n = 0;
            plainQuery->findPath(sr, er, sp, ep, &filter, polys.data(), &n, 256);
            // For an end it cannot reach, findPath returns a path to the nearest polygon it got
            // to, so a path is complete only if its last polygon is the end polygon. The plain
            // side stops at this list of polygons and computes no corner points.
            plainComplete += n > 0 && polys[n - 1] == er;
        }
        const double p = Seconds(t0);
        state.SetIterationTime(o);
        ours += o;
        plain += p;
        count += static_cast<long long>(w.pairs.size());
    }
    dtFreeNavMeshQuery(plainQuery);
    state.counters["ours_per_s"] = count / ours;
    state.counters["plain_per_s"] = count / plain;
    state.counters["ours_over_plain"] = plain / ours;
    state.counters["complete"] = static_cast<double>(complete) / count;
    state.counters["plain_complete"] = static_cast<double>(plainComplete) / count;
}
// One iteration answers the 4,000 pairs on both sides, so three of them give 12,000 paths for the
// rates.
BENCHMARK(BM_NavPathRandomPoints)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
