/*
 * Turns the triangles of one grid tile into Detour tile data by running Recast's stages in a fixed
 * order: heightfield, compact heightfield, regions, contours, polygon mesh, detail mesh. A tile
 * ends as data, as an empty result without an error, or as an error with a message. The build
 * context gathers what Recast logs on the way, and Fail adds those errors to the message. Recast
 * objects sit in unique_ptrs with matching deleters, so an early return frees them too.
 */
#include "engine/nav/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include <memory>

namespace korveld {

// Keeps errors for Fail and warnings for the tile's result; progress lines are dropped. The text
// is cut by len, not by a terminator.
void NavBuildContext::doLog(const rcLogCategory category, const char* msg, const int len) {
    if (category == RC_LOG_ERROR) {
        errors.emplace_back(msg, static_cast<size_t>(len));
    } else if (category == RC_LOG_WARNING) {
        warnings.emplace_back(msg, static_cast<size_t>(len));
    }
}

namespace {

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

std::string TileName(int tx, int tz) { return "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")"; }

// Moves result out, so the caller must return at once and not read it again. The logged errors
// follow the step, as in "rcBuildContours failed for tile (3, 1): first error: second error".
NavTileResult Fail(NavTileResult& result, NavBakeError error, const std::string& step, int tx, int tz,
                   const NavBuildContext& context) {
    result.error = error;
    result.message = step + " failed for " + TileName(tx, tz);
    for (const std::string& line : context.errors) result.message += ": " + line;
    return std::move(result);
}

}  // namespace

// The width and height in config.recast must already count the border cells on both sides, since
// only the bounds are set here. On success the caller owns result.data, which comes from dtAlloc.
NavTileResult BuildNavTile(const NavTileConfig& config, const NavBakeGeometry& g, const NavTileGrid& grid, int tx,
                           int tz, NavTileScratch& scratch) {
    NavTileResult result;
    NavBuildContext& ctx = scratch.context;
    // Without this, a failure here would also report the errors of the last tile built with this
    // scratch.
    ctx.Reset();
    rcConfig cfg = config.recast;
    // The border lets geometry just outside the tile shape its edges. With origin 0, tileWidth 16,
    // borderSize 5, cs 0.25 and tx 2, margin is 1.25 and x runs from 30.75 to 49.25.
    const float margin = cfg.borderSize * cfg.cs;
    cfg.bmin[0] = config.originX + tx * config.tileWidth - margin;
    // Tiles share one floor height, so steps of ch line up across tile edges.
    cfg.bmin[1] = g.bmin[1];
    cfg.bmin[2] = config.originZ + tz * config.tileWidth - margin;
    cfg.bmax[0] = config.originX + (tx + 1) * config.tileWidth + margin;
    cfg.bmax[1] = g.bmax[1];
    cfg.bmax[2] = config.originZ + (tz + 1) * config.tileWidth + margin;

    int triCount = 0;
    const int* triIndex = grid.Triangles(tx, tz, triCount);
    scratch.tris.resize(static_cast<size_t>(triCount) * 3);
    scratch.areas.resize(static_cast<size_t>(triCount));
    for (int i = 0; i < triCount; ++i) {
        const int t = triIndex[i];
        // Only the triangle list is cut down to the tile: the indices still point into the full
        // g.verts, which is why rasterizing gets all the vertices.
        scratch.tris[i * 3 + 0] = g.tris[t * 3 + 0];
        scratch.tris[i * 3 + 1] = g.tris[t * 3 + 1];
        scratch.tris[i * 3 + 2] = g.tris[t * 3 + 2];
        scratch.areas[i] = g.areas[t];
    }

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return Fail(result, NavBakeError::RecastFailed, "rcCreateHeightfield (out of memory)", tx, tz, ctx);
    }
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3), scratch.tris.data(),
                              scratch.areas.data(), triCount, *solid, cfg.walkableClimb)) {
        return Fail(result, NavBakeError::RecastFailed, "rcRasterizeTriangles", tx, tz, ctx);
    }
    // The first filter can make spans walkable and the other two only take that away, so it has to
    // run before them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return Fail(result, NavBakeError::RecastFailed, "rcBuildCompactHeightfield", tx, tz, ctx);
    }
    solid.reset();
    // Only walkable spans are counted, so 0 means no ground to stand on: an empty tile, not a
    // failure.
    if (chf->spanCount == 0) return result;

    // Volumes are marked before erosion so carved holes keep agents an
    // agent radius away, as walls do.
    int volumeCount = 0;
    const int* volumeIndex = grid.Volumes(tx, tz, volumeCount);
    for (int i = 0; i < volumeCount; ++i) {
        const NavBakeVolume& v = g.volumes[volumeIndex[i]];
        // Spans that are not walkable stay so, which means a volume cannot create ground. Where
        // two volumes overlap the later one wins, unless the earlier one carved the span away.
        rcMarkConvexPolyArea(&ctx, v.verts.data(), static_cast<int>(v.verts.size() / 3), v.minY, v.maxY, v.area, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        return Fail(result, NavBakeError::RecastFailed, "rcErodeWalkableArea", tx, tz, ctx);
    }

    // Recast 1.5.1's layer partition merges regions across area types, so a
    // tile holding more than one area type is partitioned by watershed.
    NavPartition partition = config.partition;
    if (partition == NavPartition::Layers) {
        unsigned char first = RC_NULL_AREA;
        // Spans of areas 0, 5, 5, 7 skip the 0, which is RC_NULL_AREA, take 5 as first and switch
        // to watershed at the 7.
        for (int i = 0; i < chf->spanCount; ++i) {
            const unsigned char area = chf->areas[i];
            if (area == RC_NULL_AREA) continue;
            if (first == RC_NULL_AREA) {
                first = area;
            } else if (area != first) {
                partition = NavPartition::Watershed;
                break;
            }
        }
    }
    bool regions = false;
    switch (partition) {
        case NavPartition::Watershed:
            if (!rcBuildDistanceField(&ctx, *chf)) {
                return Fail(result, NavBakeError::RecastFailed, "rcBuildDistanceField", tx, tz, ctx);
            }
            regions = rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Layers: regions = rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea); break;
    }
    if (!regions) return Fail(result, NavBakeError::RecastFailed, "building regions", tx, tz, ctx);

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours,
                                      RC_CONTOUR_TESS_WALL_EDGES)) {
        return Fail(result, NavBakeError::RecastFailed, "rcBuildContours", tx, tz, ctx);
    }
    if (contours->nconts == 0) return result;

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) {
        return Fail(result, NavBakeError::RecastFailed, "rcBuildPolyMesh", tx, tz, ctx);
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        return Fail(result, NavBakeError::RecastFailed, "rcBuildPolyMeshDetail", tx, tz, ctx);
    }
    // The detail mesh was the last stage to read heights from chf, so it can go only now.
    chf.reset();
    contours.reset();
    for (const std::string& w : ctx.warnings) result.warnings.push_back(TileName(tx, tz) + ": " + w);
    if (pmesh->npolys == 0) return result;
    // Vertex indices have 16 bits and 0xffff is kept as the null index, so the count must stay
    // below it. Checking here gives a message that says what to change, which a failed Detour call
    // would not.
    if (pmesh->npolys > config.maxPolysPerTile || pmesh->nverts >= 0xffff) {
        result.error = NavBakeError::TooLarge;
        result.message = TileName(tx, tz) + " has " + std::to_string(pmesh->npolys) + " polygons and " +
                         std::to_string(pmesh->nverts) + " vertices; a tile of this mesh holds at most " +
                         std::to_string(config.maxPolysPerTile) + " polygons and 65534 vertices: lower tileSize";
        return result;
    }

    scratch.flags.resize(pmesh->npolys);
    for (int i = 0; i < pmesh->npolys; ++i) {
        scratch.flags[i] = config.areaFlags[pmesh->areas[i] & 63];
    }
    // Detour copies the arrays into its own block, so these pointers have to hold only until
    // dtCreateNavMeshData returns. The fields left at zero mean no off-mesh connections.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = scratch.flags.data();
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Metres here, whereas the cfg fields of the same names count cells.
    params.walkableHeight = config.agentHeight;
    params.walkableRadius = config.agentRadius;
    params.walkableClimb = config.agentClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so the margin example gives x from 32
    // to 48 and neighbouring tiles meet.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &result.data, &result.size)) {
        result.error = NavBakeError::DetourFailed;
        result.message = "dtCreateNavMeshData failed for " + TileName(tx, tz);
        return result;
    }
    result.polygons = pmesh->npolys;
    return result;
}

}  // namespace korveld
