// The navigation mesh as scenes and game code use it: a surface baking its
// marked roads, paths and nearest points with scene area masks, and agents.
#include "tests/support/ScratchAssets.h"
#include "tests/support/TestWorld.h"

#include "engine/nav/Navigation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
constexpr int32_t kWalkable = 1;     // scene area 0
constexpr int32_t kGravel = 1 << 3;  // scene area 3

struct NavYard : ::testing::Test {
    TestWorld world;
    void SetUp() override { ASSERT_NE(world.scenes().LoadNow("NavYard", LoadSceneMode::Single), nullptr); }
};
}  // namespace

TEST_F(NavYard, TheSurfaceBakesItsRoadsAndPathsFollowThem) {
    NavPath path;
    ASSERT_TRUE(Navigation::CalculatePath({-25, 0, 0}, {26, 0, 55}, kWalkable, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);  // it turns at the junction
    EXPECT_NEAR(path.corners.back().z, 55, 1.0);
    for (const auto& c : path.corners) {
        bool onRoadA = std::abs(c.z) <= 4.5f;
        bool onRoadB = std::abs(c.x - 26) <= 4.5f;
        EXPECT_TRUE(onRoadA || onRoadB) << c.x << "," << c.z;
    }
}

TEST_F(NavYard, AnUnreachableEndGivesNoCompletePathAndAnExcludedAreaIsAvoided) {
    NavPath path;
    Navigation::CalculatePath({-25, 0, 0}, {0, 0, 200}, kWalkable, path);
    EXPECT_NE(path.status, NavPathStatus::Complete);
    // The gravel road counts only when its area is in the mask.
    Navigation::CalculatePath({-25, 0, 0}, {-26, 0, 55}, kWalkable, path);
    EXPECT_NE(path.status, NavPathStatus::Complete);
    ASSERT_TRUE(Navigation::CalculatePath({-25, 0, 0}, {-26, 0, 55}, kWalkable | kGravel, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
}

TEST_F(NavYard, TheNearestMeshPointIsFoundWithinReachOnly) {
    auto hit = Navigation::SamplePosition({10, 3, 12}, 15, kWalkable);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.z, 3.4, 1.0);  // the edge of road A
    EXPECT_EQ(hit->area, 0);
    EXPECT_FALSE(Navigation::SamplePosition({10, 3, 100}, 15, kWalkable).has_value());
    auto gravel = Navigation::SamplePosition({-26, 0, 40}, 5, kGravel);
    ASSERT_TRUE(gravel.has_value());
    EXPECT_EQ(gravel->area, 3);
}

TEST_F(NavYard, TheTriangulationCoversTheRoadsWithSceneAreas) {
    NavTriangulation t = Navigation::CalculateTriangulation();
    ASSERT_FALSE(t.indices.empty());
    bool sawWalkable = false, sawGravel = false;
    for (uint8_t a : t.areas) {
        sawWalkable |= a == 0;
        sawGravel |= a == 3;
    }
    EXPECT_TRUE(sawWalkable);
    EXPECT_TRUE(sawGravel);
}

TEST_F(NavYard, AnAgentWalksToItsDestinationAndStopsShortByItsStoppingDistance) {
    GameObject* walker = GameObject::Create("Walker");
    walker->transform().SetPosition({-25, 0, 0});
    walker->SetActive(false);
    auto* agent = walker->AddComponent<NavMeshAgent>();
    agent->speed = 6;
    agent->stoppingDistance = 2;
    agent->areaMask = kWalkable;
    walker->SetActive(true);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({26, 0, 50}));
    world.Step(30);
    Vector3 p = walker->transform().position();
    float left = math::Distance(Vector3(p.x, 0, p.z), Vector3(26, 0, 50));
    EXPECT_LT(left, 3.0f);
    EXPECT_GT(left, 1.0f);
    EXPECT_LT(glm::length(agent->velocity()), 0.5f);
}

TEST(NavigationSurface, NothingMarkedIsReportedAndKeepsThePreviousMesh) {
    TestWorld world;
    LogCapture capture;
    GameObject* empty = GameObject::Create("EmptySurface");
    empty->AddComponent<NavMeshSurface>();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "has no NavMeshArea"));
    EXPECT_FALSE(WorldService<NavigationSystem>().mesh().IsBaked());
}

// A surface naming a baked file loads it when it was baked from the same
// geometry, and otherwise bakes at start with one warning that names the file
// and why; a refused name is an error, never a path outside the assets.
TEST(NavigationSurface, ABakedFileIsLoadedWhenItMatchesAndBakedAroundWithOneWarningWhenNot) {
    korveld::testing::ScratchAssets assets;
    TestWorld world(assets.root());
    GameObject* yard = GameObject::Create("Yard");
    yard->SetActive(false);
    auto* surface = yard->AddComponent<NavMeshSurface>();
    surface->bakedMesh = "Test.Yard";
    GameObject* road = GameObject::Create("Road");
    road->transform().SetParent(&yard->transform(), false);
    road->transform().localScale = {40.0f, 0.2f, 12.0f};
    road->AddComponent<NavMeshArea>();
    const std::filesystem::path file = std::filesystem::path(assets.root()) / "scenes" / "Test.Yard.navmesh";
    NavMesh& mesh = WorldService<NavigationSystem>().mesh();
    auto build = [&](LogCapture& log) {
        const uint32_t before = mesh.Generation();
        EXPECT_TRUE(surface->BuildNavMesh());
        EXPECT_NE(mesh.Generation(), before);
        EXPECT_TRUE(Navigation::SamplePosition({road->transform().position().x, 0, 0}, 1.0f, kWalkable));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        return log.Count(LogLevel::Warning);
    };

    {
        LogCapture log;
        EXPECT_EQ(build(log), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Test.Yard.navmesh: no baked navigation mesh; baking at start"));
    }
    std::string error;
    ASSERT_TRUE(surface->BakeToFile(error)) << error;
    {
        LogCapture log;
        EXPECT_EQ(build(log), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "loaded from"));
        EXPECT_FALSE(log.Contains("NavMesh bake"));
    }

    // Damaged files: a flipped byte in a tile, then a file cut short.
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"do not match the fingerprint", bytes.substr(0, bytes.size() - 9) + "x" + bytes.substr(bytes.size() - 8)},
        {"cut short", bytes.substr(0, bytes.size() - 100)},
        {"too short", bytes.substr(0, 10)},
        {"not a navigation mesh file", std::string(bytes.size(), 'k')},
    };
    for (const auto& [why, text] : damaged) {
        SCOPED_TRACE(why);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        LogCapture log;
        EXPECT_EQ(build(log), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, why));
    }

    // The geometry moved since the bake: out of date.
    ASSERT_TRUE(surface->BakeToFile(error)) << error;
    road->transform().localPosition = {5.0f, 0.0f, 0.0f};
    {
        LogCapture log;
        EXPECT_EQ(build(log), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "baked from other geometry or settings"));
    }

    // A name leading out of the assets is refused: an error, and the bake goes on.
    surface->bakedMesh = "../../outside";
    LogCapture log;
    EXPECT_TRUE(surface->BuildNavMesh());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bakedMesh \"../../outside\" is refused"));
    EXPECT_FALSE(surface->BakeToFile(error));
    EXPECT_FALSE(std::filesystem::exists(assets.outside() / "outside.navmesh"));
}

// A runtime obstacle across a road: only the tiles under it are rebuilt, on
// a worker, and paths go round it once they are swapped in; moved away or
// switched off, the road is open again.
TEST(NavigationObstacle, CarvesOnlyTheTilesUnderItAndPathsGoRound) {
    TestWorld world;
    GameObject* yard = GameObject::Create("Yard");
    yard->SetActive(false);
    auto* surface = yard->AddComponent<NavMeshSurface>();
    surface->bakeOnEnable = false;
    GameObject* road = GameObject::Create("Road");
    road->transform().SetParent(&yard->transform(), false);
    road->transform().localScale = {520.0f, 0.2f, 40.0f};  // five tiles of 128 m
    road->AddComponent<NavMeshArea>();
    yard->SetActive(true);
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMesh& mesh = WorldService<NavigationSystem>().mesh();
    const int tiles = mesh.TileCount();
    ASSERT_GT(tiles, 4);
    auto pathLength = [&] {
        NavPath path;
        if (!Navigation::CalculatePath({-30, 0, 0}, {30, 0, 0}, kWalkable, path) ||
            path.status != NavPathStatus::Complete)
            return -1.0f;
        float length = 0;
        for (size_t i = 1; i < path.corners.size(); ++i) length += glm::length(path.corners[i] - path.corners[i - 1]);
        return length;
    };
    EXPECT_NEAR(pathLength(), 60.0f, 0.5f);

    // A wall across most of the road, a gap at its north edge.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().localPosition = {0.0f, 1.0f, -5.0f};
    auto* obstacle = wall->AddComponent<NavMeshObstacle>();
    obstacle->size = {4.0f, 3.0f, 32.0f};
    world.Frame(1.0 / 60);  // the rebuild starts
    EXPECT_GT(mesh.PendingTileRebuilds(), 0);
    EXPECT_LT(mesh.PendingTileRebuilds(), tiles);  // only the tiles under the wall
    EXPECT_GT(mesh.ApplyRebuiltTiles(true), 0);
    const float around = pathLength();
    EXPECT_GT(around, 63.0f);  // round the wall's end at z = 11
    EXPECT_EQ(mesh.TileCount(), tiles);

    // Moved off the road: straight again.
    wall->transform().localPosition = {0.0f, 1.0f, 200.0f};
    world.Frame(1.0 / 60);
    mesh.ApplyRebuiltTiles(true);
    world.Frame(1.0 / 60);
    mesh.ApplyRebuiltTiles(true);
    EXPECT_NEAR(pathLength(), 60.0f, 0.5f);

    // Back across it, then switched off.
    wall->transform().localPosition = {0.0f, 1.0f, -5.0f};
    world.Frame(1.0 / 60);
    mesh.ApplyRebuiltTiles(true);
    EXPECT_GT(pathLength(), 63.0f);
    wall->SetActive(false);
    world.Frame(1.0 / 60);
    mesh.ApplyRebuiltTiles(true);
    EXPECT_NEAR(pathLength(), 60.0f, 0.5f);
}
