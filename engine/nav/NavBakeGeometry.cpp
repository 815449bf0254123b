/*
 * Turns the input meshes and obstacle volumes into flat arrays and then sorts them into tiles.
 * MergeBakeInput must succeed first: it checks the input, joins the meshes into one vertex list,
 * gives each triangle its final area and ends with the mesh bounds. The NavTileGrid constructor
 * then reads that geometry and records, per tile, the indices of the triangles and volumes near
 * it. The grid stores indices and not copies, so they stay meaningful while the geometry's arrays
 * keep their order. Errors come back as text, with an empty string for success.
 */
#include "engine/nav/NavBakeGeometry.h"

#include "engine/base/WorldBounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace korveld {

namespace {

using bounds::Finite;

std::string MeshName(size_t index) { return "mesh " + std::to_string(index); }

// Signed area test in the xz plane: true when the polygon turns one way only.
bool IsConvexFootprint(const std::vector<glm::vec3>& points) {
    const size_t n = points.size();
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        // The indices wrap round, so the corners at the last and first points are tested too. For
        // the square (0,0), (1,0), (1,1), (0,1) in x and z, the first corner gives 1 * 1 - 0 * 0 =
        // 1, a positive turn, and the other three agree.
        const glm::vec3& a = points[i];
        const glm::vec3& b = points[(i + 1) % n];
        const glm::vec3& c = points[(i + 2) % n];
        const float cross = (b.x - a.x) * (c.z - b.z) - (b.z - a.z) * (c.x - b.x);
        // Extra points along a straight edge give a cross product near zero; they take no side, so
        // rounding noise there can't reject a convex footprint.
        if (std::fabs(cross) < 1e-9f) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;  // all points on one line is no footprint
}

// Runs all its checks before it touches out, so a refused volume leaves the geometry as it was.
// The order matters: the convexity test expects finite points and at least three of them.
std::string AddVolume(const NavObstacleVolume& volume, size_t index, NavBakeGeometry& out) {
    const std::string name = "obstacle volume " + std::to_string(index);
    if (volume.footprint.size() < 3) return name + ": footprint needs at least 3 points";
    for (const glm::vec3& p : volume.footprint) {
        if (!Finite(p)) return name + ": footprint point is not a finite number";
    }
    // An infinite maxY would pass the comparison alone, hence the separate finite tests. Equal
    // heights are refused as well.
    if (!std::isfinite(volume.minY) || !std::isfinite(volume.maxY) || !(volume.maxY > volume.minY)) {
        return name + ": maxY must be above minY";
    }
    // This has to come before the cast to unsigned char below, which would quietly turn 257 into
    // 1, and before NavAreaBit, whose 32-bit shift allows 0 to 31.
    if (volume.area < 0 || volume.area > kNavMaxArea) {
        return name + ": area " + std::to_string(volume.area) + " is outside 0.." + std::to_string(kNavMaxArea);
    }
    if (!IsConvexFootprint(volume.footprint)) return name + ": footprint is not convex";

    NavBakeVolume v;
    v.minY = volume.minY;
    v.maxY = volume.maxY;
    v.area = static_cast<unsigned char>(volume.area);
    // The bounds start at a real point. Starting from the zero defaults would stretch a footprint
    // at x = 50..60 to 0..60 and list it in tiles it doesn't come near. Element 1 holds z, not y.
    v.bmin[0] = v.bmax[0] = volume.footprint[0].x;
    v.bmin[1] = v.bmax[1] = volume.footprint[0].z;
    for (const glm::vec3& p : volume.footprint) {
        v.verts.insert(v.verts.end(), {p.x, volume.minY, p.z});
        v.bmin[0] = std::min(v.bmin[0], p.x);
        v.bmax[0] = std::max(v.bmax[0], p.x);
        v.bmin[1] = std::min(v.bmin[1], p.z);
        v.bmax[1] = std::max(v.bmax[1], p.z);
    }
    // Area 0 is accepted as a volume that makes ground unwalkable; no polygon can end up with it,
    // so it adds no bit.
    if (v.area != 0) out.usedAreas |= NavAreaBit(v.area);
    out.volumes.push_back(std::move(v));
    return {};
}

}  // namespace

// Resets out first and sets empty before the first return, so the caller can rely on empty
// whatever the result. After an error further down, out holds a partly merged input and must not
// be used.
std::string MergeBakeInput(const NavMeshBuildInput& input, float maxSlopeDegrees, NavBakeGeometry& out, bool& empty) {
    out = NavBakeGeometry{};
    size_t vertexTotal = 0, triangleTotal = 0;
    for (const NavTriangleMesh& mesh : input.meshes) {
        vertexTotal += mesh.vertices.size();
        // Without indices, three consecutive vertices form a triangle. The division drops
        // leftovers here; once there is at least one triangle in total, the loop below reports
        // them by mesh.
        triangleTotal += mesh.indices.empty() ? mesh.vertices.size() / 3 : mesh.indices.size() / 3;
    }
    empty = triangleTotal == 0;
    if (empty) return "the input has no triangles";
    // The flat arrays take three entries per vertex and per triangle and are indexed with int,
    // hence the limit of a third of INT32_MAX: 715827882 * 3 = 2147483646 still fits.
    if (vertexTotal > static_cast<size_t>(INT32_MAX / 3) || triangleTotal > static_cast<size_t>(INT32_MAX / 3)) {
        return "the input has more vertices or triangles than Recast can index";
    }
    out.verts.reserve(vertexTotal * 3);
    out.tris.reserve(triangleTotal * 3);
    out.areas.reserve(triangleTotal);

    // Recast's own rule: walkable when the face normal is within the slope limit of up.
    const float walkableY = std::cos(maxSlopeDegrees / 180.0f * std::numbers::pi_v<float>);

    for (size_t m = 0; m < input.meshes.size(); ++m) {
        const NavTriangleMesh& mesh = input.meshes[m];
        const bool soup = mesh.indices.empty();
        const size_t indexCount = soup ? mesh.vertices.size() : mesh.indices.size();
        if (indexCount % 3 != 0) {
            return MeshName(m) + (soup ? ": vertex count " : ": index count ") + std::to_string(indexCount) +
                   " is not a multiple of 3";
        }
        const size_t triCount = indexCount / 3;
        if (!mesh.triangleAreas.empty() && mesh.triangleAreas.size() != triCount) {
            return MeshName(m) + ": " + std::to_string(mesh.triangleAreas.size()) + " triangle areas for " +
                   std::to_string(triCount) + " triangles";
        }
        // The mesh-wide area is checked only where it is used; with per-triangle areas its value
        // doesn't matter.
        if (mesh.triangleAreas.empty() && (mesh.area < 0 || mesh.area > kNavMaxArea)) {
            return MeshName(m) + ": area " + std::to_string(mesh.area) + " is outside 0.." +
                   std::to_string(kNavMaxArea);
        }
        // Must be read before this mesh's vertices are appended. After a first mesh of 4 vertices
        // the base is 4, so local index 2 of the second mesh becomes 6.
        const int base = static_cast<int>(out.verts.size() / 3);
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const glm::vec3& v = mesh.vertices[i];
            if (!Finite(v)) return MeshName(m) + ": vertex " + std::to_string(i) + " is not a finite number";
            out.verts.insert(out.verts.end(), {v.x, v.y, v.z});
        }
        int upWalkable = 0, downFacing = 0;
        for (size_t t = 0; t < triCount; ++t) {
            uint32_t idx[3];
            for (int k = 0; k < 3; ++k) {
                idx[k] = soup ? static_cast<uint32_t>(t * 3 + k) : mesh.indices[t * 3 + k];
                // Checked before the index is used to read a vertex, and for vertex soup too,
                // where it can't fail.
                if (idx[k] >= mesh.vertices.size()) {
                    return MeshName(m) + ": triangle " + std::to_string(t) + " uses vertex " + std::to_string(idx[k]) +
                           " of " + std::to_string(mesh.vertices.size());
                }
            }
            const int area = mesh.triangleAreas.empty() ? mesh.area : mesh.triangleAreas[t];
            if (area > kNavMaxArea) {
                return MeshName(m) + ": triangle " + std::to_string(t) + " has area " + std::to_string(area) +
                       ", outside 0.." + std::to_string(kNavMaxArea);
            }
            const glm::vec3& a = mesh.vertices[idx[0]];
            // The normal points up for counter-clockwise winding seen from above: a = (0,0,0), b =
            // (0,0,1), c = (1,0,0) gives (0,1,0). A triangle without surface has length 0 and is
            // kept out of the divisions below.
            const glm::vec3 n = glm::cross(mesh.vertices[idx[1]] - a, mesh.vertices[idx[2]] - a);
            const float len = glm::length(n);
            unsigned char kept = 0;
            if (area != kNavAreaNotWalkable && len > 0.0f) {
                // Dividing by the length gives the cosine of the angle to straight up. With a 45
                // degree limit walkableY is about 0.707, so a face tilted 30 degrees (0.866) keeps
                // its area and one tilted 60 degrees (0.5) gets 0.
                if (n.y / len > walkableY) {
                    kept = static_cast<unsigned char>(area);
                    ++upWalkable;
                } else if (-n.y / len > walkableY) {
                    ++downFacing;
                }
            }
            // Unwalkable triangles are stored as well, with area 0: walls and steep faces are
            // still part of the scene, and areas[t] has to match the three indices at tris[t * 3].
            for (int k = 0; k < 3; ++k) out.tris.push_back(base + static_cast<int>(idx[k]));
            out.areas.push_back(kept);
            if (kept != 0) out.usedAreas |= NavAreaBit(kept);
        }
        out.walkableTriangles += upWalkable;
        out.downFacingTriangles += downFacing;
        // Counted per mesh, and silent once one face points up: a closed box has a walkable top
        // and a downward bottom, which is normal. The merge goes on after the warning.
        if (upWalkable == 0 && downFacing > 0) {
            out.warnings.push_back(MeshName(m) + ": its " + std::to_string(downFacing) +
                                   " walkable-area faces all point down; walkable triangles must wind "
                                   "counter-clockwise seen from above (y up)");
        }
    }
    for (size_t i = 0; i < input.obstacles.size(); ++i) {
        std::string error = AddVolume(input.obstacles[i], i, out);
        if (!error.empty()) return error;
    }

    // There is a vertex to read here: at least one triangle exists and its indices were checked.
    // Obstacle volumes don't widen these bounds.
    out.bmin[0] = out.bmax[0] = out.verts[0];
    out.bmin[1] = out.bmax[1] = out.verts[1];
    out.bmin[2] = out.bmax[2] = out.verts[2];
    for (size_t i = 0; i < out.verts.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            out.bmin[k] = std::min(out.bmin[k], out.verts[i + k]);
            out.bmax[k] = std::max(out.bmax[k], out.verts[i + k]);
        }
    }
    return {};
}

namespace {

// Separating-axis test of a triangle against an axis-aligned rectangle, both
// in the xz plane; the caller has already compared bounding boxes. Edge-on
// (vertical) triangles work too: a zero-length normal separates nothing.
bool TriangleTouchesRect(const float* a, const float* b, const float* c, float minX, float minZ, float maxX,
                         float maxZ) {
    const float* p[3] = {a, b, c};
    const float cx = 0.5f * (minX + maxX), cz = 0.5f * (minZ + maxZ);
    const float hx = 0.5f * (maxX - minX), hz = 0.5f * (maxZ - minZ);
    for (int e = 0; e < 3; ++e) {
        const float* u = p[e];
        const float* v = p[(e + 1) % 3];
        // The edge's normal in the xz plane, left unnormalised because the triangle's and the
        // rectangle's projections scale alike.
        const float nx = u[2] - v[2];
        const float nz = v[0] - u[0];
        float lo = nx * p[0][0] + nz * p[0][2], hi = lo;
        for (int k = 1; k < 3; ++k) {
            const float d = nx * p[k][0] + nz * p[k][2];
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        const float centre = nx * cx + nz * cz;
        const float radius = std::fabs(nx) * hx + std::fabs(nz) * hz;
        // For the rectangle 0..1 by 0..1 and the triangle (3,0), (0,3), (3,3), the first edge has
        // normal (-3,-3): the triangle spans -18..-9, the rectangle -6..0, so they are apart
        // although their boxes overlap. The comparisons are strict, so mere contact counts as
        // touching.
        if (centre + radius < lo || centre - radius > hi) return false;
    }
    return true;
}

// Packs the pairs into one array grouped by tile: the items of tile t lie at start[t] up to, not
// including, start[t + 1]. Pairs (0,5), (2,6), (0,7) with 3 tiles give start 0, 2, 2, 3 and index
// 5, 7, 6. Items keep their order within a tile, which makes the lists ascending when the pairs
// were added in ascending order.
void CountingSort(int tileCount, const std::vector<std::pair<int, int>>& pairs, std::vector<int>& start,
                  std::vector<int>& index) {
    start.assign(tileCount + 1, 0);
    for (const auto& [tile, item] : pairs) ++start[tile + 1];
    for (int i = 0; i < tileCount; ++i) start[i + 1] += start[i];
    index.resize(pairs.size());
    // A separate write position per tile, because start must survive as the result.
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const auto& [tile, item] : pairs) index[fill[tile]++] = item;
}

}  // namespace

NavTileGrid::NavTileGrid(const NavBakeGeometry& g, float originX, float originZ, float tileWidth, float border,
                         int tilesX, int tilesZ)
    : originX_(originX), originZ_(originZ), tileWidth_(tileWidth), border_(border), tilesX_(tilesX), tilesZ_(tilesZ) {
    const int tileCount = tilesX * tilesZ;
    walkable_.assign(tileCount, 0);
    auto range = [&](float lo, float hi, float origin, int count, int& first, int& last) {
        // Floor comes before the cast, which alone would round negative values towards zero. With
        // origin 0, width 10 and border 1, a span of 10.5..12 gives tiles 0 to 1, since it reaches
        // into tile 0's margin. The clamp keeps the indices inside the grid.
        first = std::clamp(static_cast<int>(std::floor((lo - border - origin) / tileWidth)), 0, count - 1);
        last = std::clamp(static_cast<int>(std::floor((hi + border - origin) / tileWidth)), 0, count - 1);
    };

    std::vector<std::pair<int, int>> pairs;
    for (int t = 0; t < g.TriangleCount(); ++t) {
        const float* a = &g.verts[g.tris[t * 3 + 0] * 3];
        const float* b = &g.verts[g.tris[t * 3 + 1] * 3];
        const float* c = &g.verts[g.tris[t * 3 + 2] * 3];
        int x0, x1, z0, z1;
        range(std::min({a[0], b[0], c[0]}), std::max({a[0], b[0], c[0]}), originX, tilesX, x0, x1);
        range(std::min({a[2], b[2], c[2]}), std::max({a[2], b[2], c[2]}), originZ, tilesZ, z0, z1);
        const bool single = x0 == x1 && z0 == z1;
        for (int tz = z0; tz <= z1; ++tz) {
            for (int tx = x0; tx <= x1; ++tx) {
                if (!single) {
                    float minX, minZ, maxX, maxZ;
                    TileRect(tx, tz, minX, minZ, maxX, maxZ);
                    // The box of a long diagonal triangle covers many tiles that the triangle
                    // misses; this drops them.
                    if (!TriangleTouchesRect(a, b, c, minX, minZ, maxX, maxZ)) continue;
                }
                pairs.emplace_back(tz * tilesX + tx, t);
                // A walkable triangle that touches just the margin counts too.
                if (g.areas[t] != 0) walkable_[tz * tilesX + tx] = 1;
            }
        }
    }
    CountingSort(tileCount, pairs, triStart_, triIndex_);

    pairs.clear();
    for (int v = 0; v < static_cast<int>(g.volumes.size()); ++v) {
        const NavBakeVolume& vol = g.volumes[v];
        int x0, x1, z0, z1;
        range(vol.bmin[0], vol.bmax[0], originX, tilesX, x0, x1);
        range(vol.bmin[1], vol.bmax[1], originZ, tilesZ, z0, z1);
        for (int tz = z0; tz <= z1; ++tz) {
            // Volumes go by their bounding box alone, so a tile can list a volume whose footprint
            // misses it.
            for (int tx = x0; tx <= x1; ++tx) pairs.emplace_back(tz * tilesX + tx, v);
        }
    }
    CountingSort(tileCount, pairs, volStart_, volIndex_);
}

// The rectangle includes the margin, so neighbours overlap by twice the border: origin 0, width 10
// and border 1 give tile 1 the span 9..21.
void NavTileGrid::TileRect(int tx, int tz, float& minX, float& minZ, float& maxX, float& maxZ) const {
    minX = originX_ + tx * tileWidth_ - border_;
    minZ = originZ_ + tz * tileWidth_ - border_;
    maxX = originX_ + (tx + 1) * tileWidth_ + border_;
    maxZ = originZ_ + (tz + 1) * tileWidth_ + border_;
}

// The pointer leads into the grid's own array and lives as long as the grid. With a count of 0 it
// must not be read. Neither tile coordinate is checked.
const int* NavTileGrid::Triangles(int tx, int tz, int& count) const {
    const int tile = tz * tilesX_ + tx;
    count = triStart_[tile + 1] - triStart_[tile];
    return triIndex_.data() + triStart_[tile];
}

const int* NavTileGrid::Volumes(int tx, int tz, int& count) const {
    const int tile = tz * tilesX_ + tx;
    count = volStart_[tile + 1] - volStart_[tile];
    return volIndex_.data() + volStart_[tile];
}

}  // namespace korveld
