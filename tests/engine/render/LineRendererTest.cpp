// The route line: points replaced as a whole, refused out of range, bounds that hold them.
#include "tests/support/TestWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(LineRenderer, PointsAreSetAsAWholeOrOneByOne) {
    TestWorld world;
    auto* line = GameObject::Create("Route")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 0);
    std::vector<Vector3> corners{{0, 1.2f, 0}, {10, 1.2f, 0}, {10, 1.2f, 20}};
    line->SetPositionCount(3);
    line->SetPositions(corners);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(2), Vector3(10, 1.2f, 20));
    line->SetPosition(1, {5, 1.2f, 0});
    EXPECT_EQ(line->GetPositions()[1], Vector3(5, 1.2f, 0));
    line->SetPositions({corners[0], corners[1]});  // fewer corners: the count follows
    EXPECT_EQ(line->positionCount(), 2);
    line->SetPositionCount(0);  // no path: the line disappears
    EXPECT_TRUE(line->GetPositions().empty());
    // Points gained by growing the count start at the origin; the corners dropped above do not
    // come back.
    line->SetPositionCount(2);
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 0));
}

TEST(LineRenderer, IndicesOutsideThePointsAreRefusedWithAnError) {
    TestWorld world;
    auto* line = GameObject::Create("Route")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    LogCapture capture;
    line->SetPosition(2, {1, 1, 1});
    EXPECT_EQ(line->GetPosition(-1), Vector3(0, 0, 0));
    // Refused as a whole: the count stays 2. With the two bad indices this makes the three errors
    // counted below; the read at -1 still returned a zero vector.
    line->SetPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"Route\""));
}

TEST(LineRenderer, ItsBoundsHoldEveryPointInTheSpaceTheyAreIn) {
    TestWorld world;
    GameObject* o = GameObject::Create("Route");
    o->transform().SetPosition({100, 0, 0});
    auto* line = o->AddComponent<LineRenderer>();
    // Half the width, 1 m, is added around the points: x starts at 0 - 1 and z ends at 30 + 1. The
    // object's own x of 100 plays no part while the points are in world space.
    line->startWidth = line->endWidth = 2;
    line->SetPositions({{0, 0, 0}, {10, 0, 30}});
    Bounds world_ = line->bounds();
    EXPECT_NEAR(world_.min().x, -1, 1e-5);
    EXPECT_NEAR(world_.max().z, 31, 1e-5);
    line->useWorldSpace = false;  // now the points move with the object
    EXPECT_NEAR(line->bounds().min().x, 99, 1e-5);

    // Seen from here, the line carried along to x 99 to 111 lies ahead. In world space it lies at
    // x -1 to 11, at least 94 m to the left and at most 51 m ahead, so it is out of view.
    GameObject::Create("Camera")->AddComponent<Camera>()->transform().SetPosition({105, 0, -20});
    EXPECT_TRUE(line->isVisible());
    line->useWorldSpace = true;
    EXPECT_FALSE(line->isVisible());
}
