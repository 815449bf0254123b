/*
 * Bakes small hand-made worlds into a NavMesh and checks what the mesh answers about them.
 * Triangle meshes and obstacle volumes go into Bake, and paths, nearest points and the
 * triangulated surface are then read back and compared with plain geometry. Many expected numbers
 * follow from one rule: the walkable surface ends an agent radius inside open edges and away from
 * walls. The later tests cover the bake itself: which input it refuses, that a refused bake keeps
 * the earlier mesh, and that the number of threads makes no difference to the result.
 */
#include "engine/base/Log.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavTestGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korveld;
using namespace korveld::navtest;

namespace {

// Small tiles so even the test worlds are built from several tiles in parallel.
NavMeshBuildSettings SmallTiles() {
    NavMeshBuildSettings s;
    s.tileSize = 64;
    return s;
}

// EXPECT_TRUE is used because this function returns a value, which ASSERT_TRUE does not allow. A
// failed bake is reported and the test goes on.
NavMesh& Baked(NavMesh& mesh, const NavMeshBuildInput& input) {
    NavBakeResult result = mesh.Bake(input, SmallTiles());
    EXPECT_TRUE(result) << result.message;
    return mesh;
}

float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

}  // namespace

// The tutorial: bake a flat field and ask for a path across it.
TEST(NavMesh, PathAcrossOpenGroundIsTheStraightLine) {
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 60, 60));
    NavMesh mesh;
    NavBakeResult result = mesh.Bake(input, SmallTiles());
    ASSERT_TRUE(result) << result.message;
    // The field is 60 m wide and a tile 19.2 m, so the path below has to cross tile borders.
    EXPECT_GT(result.tiles, 1);
    EXPECT_GT(mesh.PolygonCount(), 0);

    NavPath path = mesh.CalculatePath({5, 0, 5}, {55, 0, 50});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Just the start and the end: polygon and tile borders along a straight way must not add
    // corners of their own.
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_LT(FlatDistance(path.corners.front(), {5, 0, 5}), 0.01f);
    EXPECT_LT(FlatDistance(path.corners.back(), {55, 0, 50}), 0.01f);
    // The surface sits within a cell height above the geometry.
    EXPECT_NEAR(path.corners.front().y, 0.0f, mesh.Settings().cellHeight + 0.01f);
}

TEST(NavMesh, PathGoesAroundAnObstacleNotThroughIt) {
    struct Case {
        const char* name;
        bool walls;   // the box's triangles
        bool volume;  // the volume that carves its footprint
    };
    const Case cases[] = {
        {"closed box", true, true},
        {"carving volume alone", false, true},
        // Without the volume the floor inside stays walkable (an island), but the walls still stand.
        {"box walls alone", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshBuildInput input;
        input.meshes.push_back(Quad(0, 0, 60, 60));
        if (c.walls) input.meshes.push_back(Box(25, 20, 35, 40, 4));
        // The volume reaches from y = -1 to 5, so it encloses the floor at 0 as well as the walls,
        // which are 4 m high.
        if (c.volume) input.obstacles.push_back(Footprint(25, 20, 35, 40, -1, 5));
        NavMesh mesh;
        Baked(mesh, input);

        // The line z = 30 runs through the middle of the box, so a straight answer would be wrong
        // in each of the cases.
        const glm::vec3 start(10, 0, 30), end(50, 0, 30);
        NavPath path = mesh.CalculatePath(start, end);
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        // The start, at least one bend and the end.
        ASSERT_GE(path.corners.size(), 3u);
        EXPECT_LT(FlatDistance(path.corners.front(), start), 0.01f);
        EXPECT_LT(FlatDistance(path.corners.back(), end), 0.01f);
        // Round the box, an agent radius away from it, less what contour
        // simplification may cut off the rounded corners.
        const float clearance = mesh.Settings().agentRadius - mesh.Settings().edgeMaxError - 0.05f;
        for (size_t i = 1; i < path.corners.size(); ++i) {
            // Whole segments are measured, not just corners: a path can have all its corners clear
            // of the box and still cut through it in between.
            EXPECT_GE(SegmentToRectDistance(path.corners[i - 1], path.corners[i], 25, 20, 35, 40), clearance)
                << "segment " << i;
        }
        EXPECT_GT(path.Length(), 40.0f + 1.0f);
        if (c.volume) {
            EXPECT_FALSE(mesh.SamplePosition({30, 0, 30}, 0.5f)) << "the floor inside is carved";
        }
    }
}

TEST(NavMesh, EndpointsOffTheMeshOrOnAnIslandGiveNoCompletePath) {
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 40, 40));
    input.meshes.push_back(Quad(60, 0, 80, 40));  // an island beyond a 20 m gap
    NavMesh mesh;
    Baked(mesh, input);

    struct Case {
        const char* name;
        glm::vec3 start, end;
        NavPathStatus status;
    };
    // Partial needs both ends to lie on some mesh. An end that finds no ground nearby, whether too
    // far to the side or 30 m overhead, makes the whole query Invalid.
    const Case cases[] = {
        {"end on the island", {10, 0, 20}, {70, 0, 20}, NavPathStatus::Partial},
        {"end far off the mesh", {10, 0, 20}, {200, 0, 20}, NavPathStatus::Invalid},
        {"start off the mesh", {10, 0, 80}, {20, 0, 20}, NavPathStatus::Invalid},
        {"end high above the mesh", {10, 0, 20}, {20, 30, 20}, NavPathStatus::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavPath path;
        // This overload writes into the caller's path and returns true for a partial path too, so
        // callers who need to arrive must look at the status.
        const bool found = mesh.CalculatePath(c.start, c.end, kNavAllAreas, path);
        EXPECT_EQ(path.status, c.status);
        if (c.status == NavPathStatus::Invalid) {
            EXPECT_FALSE(found);
            EXPECT_TRUE(path.corners.empty());
        } else {
            EXPECT_TRUE(found);
            ASSERT_GE(path.corners.size(), 2u);
            // It stops at the edge of the reachable ground, as close to the island as it gets.
            EXPECT_LE(path.corners.back().x, 40.0f);
            EXPECT_GT(path.corners.back().x, 38.0f);
        }
    }
}

TEST(NavMesh, TilesThatNoWalkableTriangleTouchesAreSkipped) {
    // Two pads 280 m apart along x: most tiles of the span hold nothing.
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 10, 10));
    input.meshes.push_back(Quad(290, 0, 300, 10));
    NavMesh mesh;
    NavBakeResult result = mesh.Bake(input, SmallTiles());
    ASSERT_TRUE(result) << result.message;
    // At 19.2 m a tile, the 300 m span takes 16 tiles in one row. The pads lie in the first and
    // the last, which leaves 14 empty; the two bounds allow a little slack around 2 and 14.
    EXPECT_LE(result.tiles, 4);
    EXPECT_GE(result.emptyTiles, 12);
    EXPECT_TRUE(mesh.SamplePosition({5, 0, 5}, 0.5f));
    EXPECT_TRUE(mesh.SamplePosition({295, 0, 5}, 0.5f));
    EXPECT_FALSE(mesh.SamplePosition({150, 0, 5}, 0.5f));
}

TEST(NavMesh, AWallJustAcrossATileEdgeStillKeepsTheAgentRadiusClear) {
    // Tiles are 64 x 0.3 = 19.2 m: the wall at x = 19.5 stands in the second
    // tile, 0.3 m from the first, which must still see it in its border.
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 60, 60));
    AddClosedBox(input, 19.5f, 10, 30, 50, 3);
    NavMeshBuildSettings settings = SmallTiles();
    settings.edgeMaxError = 0.1f;  // keep simplification from moving the edge much
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(input, settings));
    // Sampling at the height of the surface keeps the vertical offset from using up the tiny reach
    // of 0.05 m.
    const float y = settings.cellHeight;  // where the surface lies
    for (float z : {15.0f, 30.0f, 45.0f}) {
        SCOPED_TRACE("z " + std::to_string(z));
        // Both points lie in the first tile, which ends at x = 19.2. The mesh must stop between
        // 0.4 m and 0.8 m from the wall; if the tile ignored its neighbour, the ground would run
        // on to the tile edge and this point would be found.
        EXPECT_FALSE(mesh.SamplePosition({19.1f, y, z}, 0.05f));  // 0.4 m from the wall
        EXPECT_TRUE(mesh.SamplePosition({18.7f, y, z}, 0.05f));
    }
}

TEST(NavMesh, SamplePositionFindsTheNearestMeshPointWithinReach) {
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 40, 40));
    NavMesh mesh;
    Baked(mesh, input);
    const float radius = mesh.Settings().agentRadius;

    // The point hangs 1.5 m above the field with a reach of 2 m, so the answer lies straight below
    // it.
    auto above = mesh.SamplePosition({20, 1.5f, 20}, 2.0f);
    ASSERT_TRUE(above);
    EXPECT_NEAR(above->position.x, 20.0f, 0.01f);
    EXPECT_NEAR(above->position.z, 20.0f, 0.01f);
    EXPECT_NEAR(above->position.y, 0.0f, mesh.Settings().cellHeight + 0.01f);
    // The distance is measured in three dimensions, from the point asked about to the point found.
    EXPECT_NEAR(above->distance, glm::distance(above->position, glm::vec3(20, 1.5f, 20)), 1e-4f);
    EXPECT_EQ(above->area, kNavAreaWalkable);

    // 3 m beyond the east edge: the mesh ends an agent radius inside it.
    auto beside = mesh.SamplePosition({43, 0, 20}, 5.0f);
    ASSERT_TRUE(beside);
    // The edge may be off by about one cell, because the surface is built from cells of that size.
    EXPECT_NEAR(beside->position.x, 40.0f - radius, mesh.Settings().cellSize + 0.01f);
    EXPECT_NEAR(beside->distance, 3.0f + radius, 0.25f);

    // The field's edge is exactly 3 m away, but the mesh ends an agent radius further in, so a
    // reach of 3 m just misses it.
    EXPECT_FALSE(mesh.SamplePosition({43, 0, 20}, 3.0f));
    EXPECT_FALSE(mesh.SamplePosition({20, 10, 20}, 5.0f));
}

TEST(NavMesh, AreaMasksRefusePathsAcrossExcludedAreas) {
    // West and east ground (area 1) joined only by a strip of area 3, given
    // once as meshes with one area each and once as one mesh with an area per triangle.
    constexpr int kGravel = 3;
    NavMeshBuildInput perMesh;
    perMesh.meshes.push_back(Quad(0, 0, 20, 30));
    perMesh.meshes.push_back(Quad(20, 0, 30, 30, 0.0f, kGravel));
    perMesh.meshes.push_back(Quad(30, 0, 50, 30));
    NavMeshBuildInput perTriangle;
    NavTriangleMesh joined;
    for (const NavTriangleMesh& part : perMesh.meshes) {
        // Indices count from the start of their own mesh. With 4 vertices per quad the second part
        // is shifted by 4 and the third by 8; without the shift each part would draw the first
        // quad again.
        const uint32_t base = static_cast<uint32_t>(joined.vertices.size());
        joined.vertices.insert(joined.vertices.end(), part.vertices.begin(), part.vertices.end());
        for (uint32_t i : part.indices) joined.indices.push_back(base + i);
        // A quad has two triangles, and triangleAreas needs one entry for each of them.
        joined.triangleAreas.insert(joined.triangleAreas.end(), 2, static_cast<uint8_t>(part.area));
    }
    perTriangle.meshes.push_back(joined);

    // The same checks run on both forms of the input, which must bake to equivalent ground.
    for (const NavMeshBuildInput* input : {&perMesh, &perTriangle}) {
        SCOPED_TRACE(input == &perMesh ? "area per mesh" : "area per triangle");
        NavMesh mesh;
        Baked(mesh, *input);
        const glm::vec3 west(5, 0, 15), east(45, 0, 15);

        EXPECT_EQ(mesh.CalculatePath(west, east, kNavAllAreas).status, NavPathStatus::Complete);
        EXPECT_EQ(mesh.CalculatePath(west, east, NavAreaBit(1) | NavAreaBit(kGravel)).status, NavPathStatus::Complete);

        NavPath walkableOnly = mesh.CalculatePath(west, east, 2);  // mask 2 is area 1 alone
        ASSERT_EQ(walkableOnly.status, NavPathStatus::Partial);
        // The partial path runs up to where the gravel begins, at x = 20. Ground of another area
        // is no open edge, so no agent radius is taken off here.
        EXPECT_LE(walkableOnly.corners.back().x, 20.0f + 0.01f);

        // Both ends stand on area 1, which this mask leaves out, and the gravel is 15 m away. With
        // no allowed ground near them the result is Invalid, not Partial.
        EXPECT_EQ(mesh.CalculatePath(west, east, NavAreaBit(kGravel)).status, NavPathStatus::Invalid);
        EXPECT_EQ(mesh.CalculatePath(west, east, 0).status, NavPathStatus::Invalid);

        auto gravel = mesh.SamplePosition({25, 0, 15}, 1.0f);
        ASSERT_TRUE(gravel);
        EXPECT_EQ(gravel->area, kGravel);
        // From the middle of the 10 m strip the nearest area 1 ground is 5 m to either side. The
        // mask makes the search pass over the closer gravel.
        auto nearestWalkable = mesh.SamplePosition({25, 0, 15}, 8.0f, NavAreaBit(1));
        ASSERT_TRUE(nearestWalkable);
        EXPECT_EQ(nearestWalkable->area, kNavAreaWalkable);
        EXPECT_NEAR(nearestWalkable->distance, 5.0f, 0.35f);

        // The strip keeps its area in the triangles: 10 m wide, the field's
        // depth less an agent radius at either open end.
        const NavTriangulation t = mesh.Triangulation();
        double gravelArea = 0.0;
        for (size_t i = 0; i < t.indices.size(); i += 3) {
            // There is one area for every three indices, so the triangle that starts at index i
            // has its area at i / 3.
            if (t.areas[i / 3] != kGravel) continue;
            const glm::vec3 a = t.vertices[t.indices[i]];
            // Half the y of the cross product is the triangle's area seen from above, positive
            // when it winds counter-clockwise.
            gravelArea += 0.5 * glm::cross(t.vertices[t.indices[i + 1]] - a, t.vertices[t.indices[i + 2]] - a).y;
        }
        const double expected = 10.0 * (30.0 - 2 * mesh.Settings().agentRadius);
        EXPECT_NEAR(gravelArea, expected, expected * 0.03);
    }
}

TEST(NavMesh, AreaCostMakesPathsGoRoundExpensiveGround) {
    // A patch of area 4 in the middle of the field, with room to pass it.
    constexpr int kMud = 4;
    NavMeshBuildInput input;
    NavTriangleMesh ground = Quad(0, 0, 60, 60);
    input.meshes.push_back(ground);
    input.meshes.push_back(Quad(20, 10, 40, 50, 0.0f, kMud));  // lies on the ground; the higher area wins
    NavMesh mesh;
    Baked(mesh, input);
    const glm::vec3 west(5, 0, 30), east(55, 0, 30);

    NavPath through = mesh.CalculatePath(west, east);
    ASSERT_EQ(through.status, NavPathStatus::Complete);
    // The straight line is 50 m, so at the default cost the path goes right across the patch.
    EXPECT_LT(through.Length(), 50.5f);

    // The cost takes effect without another bake. At 10, the 20 m of mud counts as 200 m, making
    // the straight way 230 against about 25 + 20 + 25 = 70 m round the patch.
    mesh.SetAreaCost(kMud, 10.0f);
    NavPath around = mesh.CalculatePath(west, east);
    ASSERT_EQ(around.status, NavPathStatus::Complete);
    EXPECT_GT(around.Length(), 55.0f);
    for (size_t i = 1; i < around.corners.size(); ++i) {
        // The rectangle is half a metre smaller than the patch on each side, so a path that
        // follows the edge closely still passes.
        EXPECT_GT(SegmentToRectDistance(around.corners[i - 1], around.corners[i], 20.5f, 10.5f, 39.5f, 49.5f), 0.0f);
    }

    LogCapture capture;
    // A cost of 0.5 is refused with a warning, and the earlier value of 10 stays in force.
    mesh.SetAreaCost(kMud, 0.5f);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "SetAreaCost"));
    EXPECT_FLOAT_EQ(mesh.AreaCost(kMud), 10.0f);
}

TEST(NavMesh, TriangulationCoversTheWalkableSurface) {
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 40, 40));
    input.obstacles.push_back(Footprint(15, 15, 25, 25, -1, 3));
    NavMesh mesh;
    Baked(mesh, input);
    const float r = mesh.Settings().agentRadius;

    NavTriangulation t = mesh.Triangulation();
    ASSERT_FALSE(t.indices.empty());
    // Three indices make a triangle and each triangle has one area; the loop below relies on both.
    ASSERT_EQ(t.indices.size() % 3, 0u);
    ASSERT_EQ(t.areas.size(), t.indices.size() / 3);
    double covered = 0.0;
    for (size_t i = 0; i < t.indices.size(); i += 3) {
        ASSERT_LT(t.indices[i + 2], t.vertices.size());
        const glm::vec3 a = t.vertices[t.indices[i]], b = t.vertices[t.indices[i + 1]],
                        c = t.vertices[t.indices[i + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        // Counter-clockwise winding seen from above gives a normal that points up, the same rule
        // that the bake applies to its input.
        EXPECT_GT(n.y, 0.0f) << "triangle " << i / 3 << " is not counter-clockwise seen from above";
        covered += 0.5 * n.y;
        EXPECT_EQ(t.areas[i / 3], kNavAreaWalkable);
        const glm::vec3 centre = (a + b + c) / 3.0f;
        // The centre of each triangle is tested, which would catch triangles that fill the carved
        // footprint.
        EXPECT_FALSE(centre.x > 15 && centre.x < 25 && centre.z > 15 && centre.z < 25) << "inside the hole";
        EXPECT_NEAR(centre.y, 0.0f, mesh.Settings().cellHeight + 0.01f);
    }
    // The field shrunk by the agent radius, less the hole grown by it (rounded corners).
    const double expected = std::pow(40.0 - 2 * r, 2) - (std::pow(10.0 + 2 * r, 2) - (4.0 - 3.14159) * r * r);
    EXPECT_NEAR(covered, expected, expected * 0.02);
}

TEST(NavMesh, BadInputGivesAClearErrorAndKeepsTheMeshThatWasThere) {
    // Wraps one mesh as a complete input, so that each bad case below carries a single defect.
    auto withMesh = [](NavTriangleMesh m) {
        NavMeshBuildInput in;
        in.meshes.push_back(std::move(m));
        return in;
    };
    NavTriangleMesh oddIndices = Quad(0, 0, 10, 10);
    // Leaves 5 of the quad's 6 indices, which is the count the error message must name.
    oddIndices.indices.pop_back();
    NavTriangleMesh badIndex = Quad(0, 0, 10, 10);
    // The quad has 4 vertices, so 3 is its highest valid index.
    badIndex.indices[4] = 9;
    NavTriangleMesh badArea = Quad(0, 0, 10, 10, 0.0f, 40);
    NavTriangleMesh wrongAreaCount = Quad(0, 0, 10, 10);
    wrongAreaCount.triangleAreas = {1};
    NavTriangleMesh notANumber = Quad(0, 0, 10, 10);
    notANumber.vertices[2].x = std::numeric_limits<float>::quiet_NaN();
    NavTriangleMesh wall;  // vertical: too steep
    wall.vertices = {{0, 0, 0}, {0, 5, 0}, {10, 5, 0}, {10, 0, 0}};
    wall.indices = {0, 1, 2, 0, 2, 3};
    NavMeshBuildInput concave = withMesh(Quad(0, 0, 30, 30));
    NavObstacleVolume arrow;
    // The third corner (12, 12) lies inside the line from (20, 10) to (10, 20): its x + z is 24
    // where the line has 30. That dent makes the outline concave.
    arrow.footprint = {{10, 0, 10}, {20, 0, 10}, {12, 0, 12}, {10, 0, 20}};
    arrow.minY = -1;
    arrow.maxY = 2;
    concave.obstacles.push_back(arrow);
    NavMeshBuildInput flatVolume = withMesh(Quad(0, 0, 30, 30));
    // minY and maxY are both 1, so the volume encloses nothing.
    flatVolume.obstacles.push_back(Footprint(10, 10, 20, 20, 1, 1));
    NavMeshBuildSettings zeroCell = SmallTiles();
    zeroCell.cellSize = 0;
    NavMeshBuildSettings steepLimit = SmallTiles();
    steepLimit.agentMaxSlope = 90;
    NavMeshBuildSettings noThreads = SmallTiles();
    noThreads.buildThreads = 0;

    struct Case {
        const char* name;
        NavMeshBuildInput input;
        NavMeshBuildSettings settings;
        NavBakeError error;
        const char* fragment;
    };
    // Each row pairs an input with the error kind and a piece of the message that must appear. The
    // rows that expect BadSettings use good ground, so the settings alone can be the cause.
    const Case cases[] = {
        {"no meshes", {}, SmallTiles(), NavBakeError::EmptyInput, "no triangles"},
        {"a mesh without vertices", withMesh({}), SmallTiles(), NavBakeError::EmptyInput, "no triangles"},
        {"index count not a multiple of 3", withMesh(oddIndices), SmallTiles(), NavBakeError::InvalidInput,
         "mesh 0: index count 5"},
        {"index beyond the vertices", withMesh(badIndex), SmallTiles(), NavBakeError::InvalidInput,
         "uses vertex 9 of 4"},
        {"area above 31", withMesh(badArea), SmallTiles(), NavBakeError::InvalidInput, "area 40"},
        {"triangle areas of the wrong count", withMesh(wrongAreaCount), SmallTiles(), NavBakeError::InvalidInput,
         "1 triangle areas for 2 triangles"},
        {"a vertex that is not a number", withMesh(notANumber), SmallTiles(), NavBakeError::InvalidInput,
         "vertex 2 is not a finite number"},
        {"clockwise (downward) ground", withMesh(Quad(0, 0, 10, 10, 0, 1, true)), SmallTiles(),
         NavBakeError::NothingWalkable, "must wind counter-clockwise seen from above"},
        {"only area 0", withMesh(Quad(0, 0, 10, 10, 0, kNavAreaNotWalkable)), SmallTiles(),
         NavBakeError::NothingWalkable, "nothing walkable"},
        {"only a wall", withMesh(wall), SmallTiles(), NavBakeError::NothingWalkable, "slopes less than 45"},
        {"ground narrower than the agent", withMesh(Quad(0, 0, 1, 1)), SmallTiles(), NavBakeError::NothingWalkable,
         "no walkable surface survived"},
        {"a concave volume", concave, SmallTiles(), NavBakeError::InvalidInput,
         "obstacle volume 0: footprint is not convex"},
        {"a volume without height", flatVolume, SmallTiles(), NavBakeError::InvalidInput, "maxY must be above minY"},
        {"zero cell size", withMesh(Quad(0, 0, 10, 10)), zeroCell, NavBakeError::BadSettings, "cellSize"},
        {"a 90 degree slope limit", withMesh(Quad(0, 0, 10, 10)), steepLimit, NavBakeError::BadSettings,
         "agentMaxSlope"},
        {"no build threads", withMesh(Quad(0, 0, 10, 10)), noThreads, NavBakeError::BadSettings, "buildThreads"},
    };

    // A good mesh comes first, so that every refused bake below has something it could damage.
    NavMesh mesh;
    Baked(mesh, withMesh(Quad(0, 0, 30, 30)));
    const uint32_t generation = mesh.Generation();
    const int polygons = mesh.PolygonCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps a message logged by an earlier case from satisfying
        // this one.
        LogCapture capture;
        NavBakeResult result = mesh.Bake(c.input, c.settings);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, c.error);
        // The same fragment has to be in the returned message and in the log, so callers that
        // ignore the result still leave a trace.
        EXPECT_NE(result.message.find(c.fragment), std::string::npos) << result.message;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.fragment));
        // The earlier mesh still answers.
        EXPECT_EQ(mesh.Generation(), generation);
        EXPECT_EQ(mesh.PolygonCount(), polygons);
        EXPECT_EQ(mesh.CalculatePath({5, 0, 5}, {25, 0, 25}).status, NavPathStatus::Complete);
    }
}

TEST(NavMesh, AMeshWoundTheWrongWayAmongGoodOnesIsNamedInAWarning) {
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 30, 30));
    input.meshes.push_back(Quad(40, 0, 60, 30, 0.0f, kNavAreaWalkable, true));  // clockwise: faces down
    LogCapture capture;
    NavMesh mesh;
    // The bake succeeds because mesh 0 gives walkable ground. The same fault in the sole mesh of
    // an input is an error, as the clockwise case above shows.
    ASSERT_TRUE(mesh.Bake(input, SmallTiles()));
    // The number in the message is the mesh's position in input.meshes, counted from 0.
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "mesh 1: its 2 walkable-area faces all point down"));
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "mesh 0"));
    // A mesh that faces down adds no ground at all, so nothing is found even in its middle.
    EXPECT_FALSE(mesh.SamplePosition({50, 0, 15}, 1.0f));
}

TEST(NavMesh, QueriesBeforeAnyBakeAnswerNothingAndSaySo) {
    NavMesh mesh;
    LogCapture capture;
    EXPECT_FALSE(mesh.IsBaked());
    // Queries on an unbaked mesh return empty answers and log a warning.
    EXPECT_EQ(mesh.CalculatePath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 10));
    EXPECT_TRUE(mesh.Triangulation().indices.empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no mesh has been baked"));
}

TEST(NavMesh, ThreadCountDoesNotChangeTheMesh) {
    NavMeshBuildInput input;
    // At 19.2 m a tile, 80 m takes five tiles a side, so there are 25 to share out among three
    // threads.
    input.meshes.push_back(Quad(0, 0, 80, 80));
    AddClosedBox(input, 20, 20, 30, 45, 3);
    AddClosedBox(input, 50, 10, 60, 20, 3);
    NavMeshBuildSettings one = SmallTiles(), three = SmallTiles();
    one.buildThreads = 1;
    three.buildThreads = 3;
    NavMesh a, b;
    ASSERT_TRUE(a.Bake(input, one));
    ASSERT_TRUE(b.Bake(input, three));
    EXPECT_EQ(a.PolygonCount(), b.PolygonCount());
    const NavTriangulation ta = a.Triangulation(), tb = b.Triangulation();
    // Vertices and indices are compared exactly and in order. Tiles therefore have to be put
    // together in a fixed order, whichever thread finishes first.
    EXPECT_EQ(ta.vertices, tb.vertices);
    EXPECT_EQ(ta.indices, tb.indices);
}
