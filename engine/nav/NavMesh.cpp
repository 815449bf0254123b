// NavMesh queries (paths, nearest points, triangles) and its small state.
// The bake lives in NavMeshBake.cpp.
#include "engine/nav/NavMesh.h"

#include "engine/base/Log.h"
#include "engine/base/WorldBounds.h"
#include "engine/nav/NavMeshImpl.h"

#include <algorithm>
#include <cmath>

namespace korveld {

namespace {

using bounds::Finite;

}  // namespace

// Detail bits are listed on success too, since Detour can succeed with a reservation, as in "ok,
// partial result".
std::string DetourStatusText(dtStatus status) {
    std::string text = dtStatusFailed(status) ? "failed" : "ok";
    if (status & DT_WRONG_MAGIC) text += ", wrong data magic";
    if (status & DT_WRONG_VERSION) text += ", wrong data version";
    if (status & DT_OUT_OF_MEMORY) text += ", out of memory";
    if (status & DT_INVALID_PARAM) text += ", invalid parameter";
    if (status & DT_BUFFER_TOO_SMALL) text += ", result buffer too small";
    if (status & DT_OUT_OF_NODES) text += ", out of search nodes";
    if (status & DT_PARTIAL_RESULT) text += ", partial result";
    return text;
}

// Detour filters by 16-bit polygon flags and not by area, so the mask is translated through
// areaFlags. Bit 0 of the mask is ignored, as area 0 is not walkable. When no flag results, the
// filter lets no polygon pass and queries find nothing.
void NavMesh::Impl::MakeFilter(uint32_t areaMask, dtQueryFilter& filter) const {
    uint16_t include = 0;
    for (int area = 1; area <= kNavMaxArea; ++area) {
        if (areaMask & NavAreaBit(area)) include |= areaFlags[area];
    }
    filter.setIncludeFlags(include);
    filter.setExcludeFlags(0);
    // Costs are copied into each new filter, so a change through SetAreaCost applies from the next
    // query on, without a new bake.
    for (int area = 0; area <= kNavMaxArea; ++area) filter.setAreaCost(area, areaCost[area]);
}

// Bad settings are replaced with a warning instead of failing, so the buffers below get a usable
// size.
NavMesh::NavMesh(const NavQuerySettings& query) : impl_(std::make_unique<Impl>()) {
    impl_->query = query;
    NavQuerySettings& q = impl_->query;
    if (q.maxSearchNodes < 0 || q.maxSearchNodes > 65535) {
        Log::Warning("NavMesh: maxSearchNodes " + std::to_string(q.maxSearchNodes) +
                     " is outside 0..65535; sizing it from the mesh");
        q.maxSearchNodes = 0;
    }
    if (q.maxPathPolygons < 1) {
        Log::Warning("NavMesh: maxPathPolygons must be at least 1; using 8192");
        q.maxPathPolygons = 8192;
    }
    if (!Finite(q.pathEndpointExtents) || q.pathEndpointExtents.x <= 0 || q.pathEndpointExtents.y <= 0 ||
        q.pathEndpointExtents.z <= 0) {
        Log::Warning("NavMesh: pathEndpointExtents must be positive; using (1, 2, 1)");
        q.pathEndpointExtents = {1.0f, 2.0f, 1.0f};
    }
    impl_->areaCost.fill(1.0f);
    impl_->corridor.resize(q.maxPathPolygons);
    // Allocated once and reused by every path query. A straight path needs at most one corner per
    // crossed polygon edge plus start and end, which is why 8192 polygons get room for 8194
    // corners. The cast to size_t comes before the arithmetic so that a large setting can't
    // overflow int.
    impl_->straightVerts.resize((static_cast<size_t>(q.maxPathPolygons) + 2) * 3);
}

NavMesh::~NavMesh() = default;

void NavMesh::Clear() {
    impl_->DropRebuilds();
    impl_->source.reset();
    // The query keeps a pointer to the mesh, so it goes first.
    impl_->navQuery.reset();
    impl_->mesh.reset();
    impl_->tiles = 0;
    impl_->polygons = 0;
    // Lets holders of polygon references notice that these no longer apply. Area costs and query
    // settings are kept.
    ++impl_->generation;
}

bool NavMesh::IsBaked() const { return impl_->mesh != nullptr; }
uint32_t NavMesh::Generation() const { return impl_->generation; }
const NavMeshBuildSettings& NavMesh::Settings() const { return impl_->settings; }
int NavMesh::TileCount() const { return impl_->tiles; }
int NavMesh::PolygonCount() const { return impl_->polygons; }

void NavMesh::SetAreaCost(int area, float cost) {
    // A* estimates the rest of the way by straight distance, so a cost below 1 would make the
    // estimate too high and the chosen path possibly not the cheapest. NaN needs the finite test,
    // since it passes the comparison.
    if (area < 0 || area > kNavMaxArea || !std::isfinite(cost) || cost < 1.0f) {
        Log::Warning("NavMesh::SetAreaCost: area " + std::to_string(area) + " cost " + std::to_string(cost) +
                     " refused; areas are 0..31 and costs at least 1");
        return;
    }
    impl_->areaCost[area] = cost;
}

// An unknown area reads as 0, a cost that SetAreaCost refuses.
float NavMesh::AreaCost(int area) const { return area >= 0 && area <= kNavMaxArea ? impl_->areaCost[area] : 0.0f; }

// Snaps both ends to the mesh, finds the corridor of polygons between them, then pulls it tight
// into corners. Although const, it writes to the shared corridor and corner buffers, so calls on
// one NavMesh must not overlap. The path is cleared first and filled last, so false leaves it
// without corners.
bool NavMesh::CalculatePath(glm::vec3 start, glm::vec3 end, uint32_t areaMask, NavPath& path) const {
    path.Clear();
    Impl& m = *impl_;
    if (!m.navQuery) {
        Log::Warning("NavMesh::CalculatePath: no mesh has been baked");
        return false;
    }
    if (!Finite(start) || !Finite(end)) {
        Log::Warning("NavMesh::CalculatePath: start or end is not a finite point");
        return false;
    }
    dtQueryFilter filter;
    m.MakeFilter(areaMask, filter);
    const float* extents = &m.query.pathEndpointExtents.x;
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    m.navQuery->findNearestPoly(&start.x, extents, &filter, &startRef, startPos);
    // Detour reports success even when the search box holds no polygon that passes the filter; the
    // zero reference is what tells.
    if (!startRef) return false;
    m.navQuery->findNearestPoly(&end.x, extents, &filter, &endRef, endPos);
    if (!endRef) return false;

    int count = 0;
    const dtStatus status = m.navQuery->findPath(startRef, endRef, startPos, endPos, &filter, m.corridor.data(), &count,
                                                 m.query.maxPathPolygons);
    if (dtStatusFailed(status) || count == 0) {
        Log::Error("NavMesh::CalculatePath: findPath " + DetourStatusText(status));
        return false;
    }
    // Not a failure: Detour still returns the way to the closest polygon it got to, so the path is
    // built and the caller sees it as partial.
    if (dtStatusDetail(status, DT_OUT_OF_NODES) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
        Log::Warning("NavMesh::CalculatePath: search stopped early (" + DetourStatusText(status) +
                     "); the path is partial. Raise maxSearchNodes or maxPathPolygons");
    }
    // When the end can't be reached, the corridor stops at another polygon. The goal is then moved
    // to the nearest point on that one, because the corner search needs a target inside the
    // corridor.
    const bool partial = m.corridor[count - 1] != endRef;
    float target[3] = {endPos[0], endPos[1], endPos[2]};
    if (partial) m.navQuery->closestPointOnPoly(m.corridor[count - 1], endPos, target, nullptr);

    int corners = 0;
    const int maxCorners = static_cast<int>(m.straightVerts.size() / 3);
    const dtStatus straight = m.navQuery->findStraightPath(
        startPos, target, m.corridor.data(), count, m.straightVerts.data(), nullptr, nullptr, &corners, maxCorners, 0);
    if (dtStatusFailed(straight) || corners == 0) {
        Log::Error("NavMesh::CalculatePath: findStraightPath " + DetourStatusText(straight));
        return false;
    }
    // A path has at least two corners, so that users can always take a first segment, even one of
    // length 0.
    path.corners.resize(std::max(corners, 2));
    for (int i = 0; i < corners; ++i) {
        path.corners[i] = {m.straightVerts[i * 3], m.straightVerts[i * 3 + 1], m.straightVerts[i * 3 + 2]};
    }
    if (corners == 1) path.corners[1] = path.corners[0];  // start and end coincide
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

// Drops the bool; after a failure the returned path is the cleared one. The other overload lets
// the caller reuse the path's storage.
NavPath NavMesh::CalculatePath(glm::vec3 start, glm::vec3 end, uint32_t areaMask) const {
    NavPath path;
    CalculatePath(start, end, areaMask, path);
    return path;
}

std::optional<NavSampleHit> NavMesh::SamplePosition(glm::vec3 point, float maxDistance, uint32_t areaMask) const {
    Impl& m = *impl_;
    if (!m.navQuery) {
        Log::Warning("NavMesh::SamplePosition: no mesh has been baked");
        return std::nullopt;
    }
    if (!Finite(point) || !std::isfinite(maxDistance) || maxDistance < 0.0f) {
        Log::Warning("NavMesh::SamplePosition: point and maxDistance must be finite, maxDistance not negative");
        return std::nullopt;
    }
    dtQueryFilter filter;
    m.MakeFilter(areaMask, filter);
    // A maxDistance of 0 would give a search box without volume, so the box gets a tiny minimum
    // size. The caller's own limit is still applied to the result below.
    const float reach = std::max(maxDistance, 1e-4f);
    const float extents[3] = {reach, reach, reach};
    dtPolyRef ref = 0;
    NavSampleHit hit;
    m.navQuery->findNearestPoly(&point.x, extents, &filter, &ref, &hit.position.x);
    if (!ref) return std::nullopt;
    hit.distance = glm::distance(point, hit.position);
    // The search box reaches further than the distance at its corners: with maxDistance 1, a point
    // offset by (0.8, 0.8, 0) is inside the box but about 1.13 away, so it is refused.
    if (hit.distance > maxDistance) return std::nullopt;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusSucceed(m.mesh->getTileAndPolyByRef(ref, &tile, &poly))) hit.area = poly->getArea();
    return hit;
}

// Collects the detail triangles of all tiles into one list. Vertices on the seam between two tiles
// appear once per tile, because the table of shared corners starts afresh with each tile.
NavTriangulation NavMesh::Triangulation() const {
    NavTriangulation out;
    const dtNavMesh* mesh = impl_->mesh.get();
    if (!mesh) return out;
    std::vector<int> shared;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // The tile array has fixed slots, and an unused slot has no header.
        if (!tile || !tile->header) continue;
        // Polygon corners are shared within a tile; detail vertices belong to one polygon.
        shared.assign(tile->header->vertCount, -1);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // These are links between two points with no surface. They also have no entry in
            // detailMeshes, so this test must come before the read below.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            const uint32_t detailBase = static_cast<uint32_t>(out.vertices.size());
            for (int k = 0; k < detail.vertCount; ++k) {
                const float* v = &tile->detailVerts[(detail.vertBase + k) * 3];
                out.vertices.emplace_back(v[0], v[1], v[2]);
            }
            // Detail triangles number the polygon's own corners first and its extra vertices after
            // them. In a polygon with 4 corners, local 1 is a corner and local 5 becomes
            // detailBase + 1. A corner is added on first use and its output index remembered in
            // shared, so neighbouring polygons refer to the same vertex.
            auto index = [&](unsigned char local) -> uint32_t {
                if (local < poly.vertCount) {
                    int& slot = shared[poly.verts[local]];
                    if (slot < 0) {
                        const float* v = &tile->verts[poly.verts[local] * 3];
                        slot = static_cast<int>(out.vertices.size());
                        out.vertices.emplace_back(v[0], v[1], v[2]);
                    }
                    return static_cast<uint32_t>(slot);
                }
                return detailBase + (local - poly.vertCount);
            };
            for (int t = 0; t < detail.triCount; ++t) {
                // Four bytes per triangle: three local vertex numbers and then edge flags, which
                // aren't needed here.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + t) * 4];
                uint32_t a = index(tri[0]), b = index(tri[1]), c = index(tri[2]);
                const glm::vec3 n = glm::cross(out.vertices[b] - out.vertices[a], out.vertices[c] - out.vertices[a]);
                // Swapping two indices turns a downward triangle over, so the result winds
                // counter-clockwise seen from above, the same rule the bake input follows.
                if (n.y < 0.0f) std::swap(b, c);
                out.indices.insert(out.indices.end(), {a, b, c});
                // One area per triangle, so areas[t] belongs to the three indices from t * 3.
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

}  // namespace korveld
