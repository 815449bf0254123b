// The route line over the navigation mesh and the map points it follows.
#include "tests/support/TestWorld.h"

#include "engine/nav/Navigation.h"
#include "game/map/MapPoints.h"
#include "game/map/RouteLine.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
// The holder stays inactive until startPoint is set, so the drawer first becomes active with the
// truck already known.
struct Route : ::testing::Test {
    TestWorld world;
    LineRendererMapDrawer* drawer = nullptr;
    LineRenderer* line = nullptr;
    GameObject* truck = nullptr;

    void SetUp() override {
        ASSERT_NE(world.scenes().LoadNow("NavYard", LoadSceneMode::Single), nullptr);
        line = GameObject::Create("Line")->AddComponent<LineRenderer>();
        truck = GameObject::Create("Truck");
        truck->transform().SetPosition({-25, 0, 0});
        GameObject* holder = GameObject::Create("RouteLine");
        holder->SetActive(false);
        drawer = holder->AddComponent<LineRendererMapDrawer>();
        drawer->startPoint = truck;
        holder->SetActive(true);
    }
    GameObject* Point(const char* name, Vector3 at) {
        GameObject* p = GameObject::Create(name);
        p->transform().SetPosition(at);
        return p;
    }
};
}  // namespace

// The goal is off to the side of the truck's start, so the path has to bend and the line needs at
// least three points.
TEST_F(Route, TheLineFollowsTheMeshRaisedAndIsRedrawnFiveTimesASecond) {
    drawer->SetNewEndPoint(Point("Goal", {26, 0, 50}));
    world.Frame(1.0 / 60);
    ASSERT_GE(line->positionCount(), 3);
    EXPECT_TRUE(drawer->isPathFound);
    // The expected height is the road at about 0.1 plus a raise of 1.2. The tolerance allows 0.95
    // to 1.65, so a line left lying on the road fails.
    EXPECT_NEAR(line->GetPosition(0).y, 1.2f + 0.1f, 0.35f);  // raised above the road
    truck->transform().SetPosition({20, 0, 0});
    // At five redraws a second the interval is 0.2 s. The first 0.1 s stays within it, so before
    // still holds the line from the old truck position; the next 0.15 s brings the total to 0.25 s
    // and crosses it.
    world.Step(0.1);
    Vector3 before = line->GetPosition(0);
    world.Step(0.15);
    EXPECT_NE(line->GetPosition(0).x, before.x);  // redrawn from the moved truck
}

// The line is first drawn to a reachable goal, so the later count of zero proves that old points
// are removed. The 0.3 s step is longer than one redraw interval.
TEST_F(Route, AnUnreachableEndEmptiesTheLine) {
    drawer->SetNewEndPoint(Point("Goal", {26, 0, 50}));
    world.Frame(1.0 / 60);
    ASSERT_GT(line->positionCount(), 0);
    drawer->SetNewEndPoint(Point("Island", {0, 0, 200}));
    world.Step(0.3);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_FALSE(drawer->isPathFound);
}

// The first frame aims at entry 0. Of the five advances after it, two move the index to 2 and the
// other three leave it there. P0 starts at height 3, far outside the tolerance, so it passes only
// if it was moved down.
TEST_F(Route, MapPointsAdvanceToTheLastAndStayThere) {
    GameObject* holder = GameObject::Create("MapPoints");
    holder->SetActive(false);
    auto* points = holder->AddComponent<MapPointsController>();
    points->openWorld = false;  // Career: the first advance aims at entry 0
    points->mapPointslist = {Point("P0", {0, 3, 3}), Point("P1", {26, 0, 20}), Point("P2", {26, 0, 55})};
    holder->SetActive(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(points->currentIndex, 0);
    EXPECT_EQ(drawer->endPoint.Get(), points->mapPointslist[0].Get());
    EXPECT_NEAR(points->mapPointslist[0]->transform().position().y, 0.1f, 0.3f);  // placed onto the mesh
    for (int i = 0; i < 5; ++i) points->AdvanceMapPoint();
    EXPECT_EQ(points->currentIndex, 2);
    EXPECT_EQ(drawer->endPoint.Get(), points->mapPointslist[2].Get());
}

// After the first frame the index is already 1 while the line aims at entry 0. The next advance
// therefore aims at entry 2, and entry 1 is passed over as a target.
TEST_F(Route, InOpenWorldTheSecondAdvanceSkipsToEntryTwo) {
    GameObject* holder = GameObject::Create("MapPoints");
    holder->SetActive(false);
    auto* points = holder->AddComponent<MapPointsController>();  // Open World unless told otherwise
    points->mapPointslist = {Point("P0", {0, 0, 0}), Point("P1", {26, 0, 20}), Point("P2", {26, 0, 55})};
    holder->SetActive(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(points->currentIndex, 1);
    EXPECT_EQ(drawer->endPoint.Get(), points->mapPointslist[0].Get());
    points->AdvanceMapPoint();
    EXPECT_EQ(drawer->endPoint.Get(), points->mapPointslist[2].Get());
}
