// Creating a level, its vehicle and its trailer from the player's choices.
#include "tests/support/TestWorld.h"

#include "game/map/MapPoints.h"
#include "game/session/LevelLayout.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
// Lays out levels from small hand-made name lists and checks what was created and where. A case
// passes a choice, these lists and a car already in the scene to LevelLayout::Create, then
// inspects the returned level, vehicle and trailer and the level's map points. The last test gives
// an empty list and expects an empty result with a logged reason.
const std::vector<std::string> kOpenWorld{"ForkYard"};
const std::vector<std::string> kCareer{"CarYard"};
// Neither case expects this entry: the career level uses the scene's car and the fork yard a
// ForkLifter.
const std::vector<std::string> kTrucks{"NoTruckNeeded"};
// The length of this list decides the pick. With four entries vehicle 7 would take 7 mod 4 = 3,
// which is "D".
const std::vector<std::string> kTrailers{"A", "B", "Flatbed", "D", "E"};
}  // namespace

TEST(LevelLayout, EachVehicleTypeGetsItsVehicleAndOnlyOpenWorldATrailer) {
    struct Case {
        const char* name;
        LevelChoice choice;
        const char* level;
        const char* vehicle;  // "scene": the vehicle placed in the scene
        const char* trailer;  // nullptr: none
        Vector3 vehicleAt;
        bool mapPointsOpenWorld;
    };
    // The first value of a choice selects the mode: true takes the level from kCareer, false from
    // kOpenWorld.
    const Case cases[] = {
        {"career car level", {true, 0, 3}, "CarYard", "scene", nullptr, {7, 0, 7}, false},
        // Vehicle 7 takes trailer entry 7 mod 5 = 2; the forklift stands on the start point.
        {"open world forklift level", {false, 0, 7}, "ForkYard", "ForkLifter", "Flatbed", {10, 0, -5}, true},
    };
    for (const Case& c : cases) {
        TestWorld world;
        LogCapture capture;
        Ref<GameObject> sceneCar = GameObject::Create("SceneCar");
        // The career case expects the car at this same spot, so a layout that moved it would fail.
        sceneCar->transform().SetPosition({7, 0, 7});
        const LaidOutLevel laid = LevelLayout::Create(c.choice, {kOpenWorld, kCareer, kTrucks, kTrailers}, sceneCar);
        ASSERT_TRUE(laid.levelInfo) << c.name;
        EXPECT_EQ(laid.levelInfo->gameObject().name, c.level);
        ASSERT_TRUE(laid.vehicle) << c.name;
        EXPECT_EQ(laid.vehicle->name, std::string(c.vehicle) == "scene" ? "SceneCar" : c.vehicle) << c.name;
        EXPECT_LT(math::Distance(laid.vehicle->transform().position(), c.vehicleAt), 1e-4f) << c.name;
        if (c.trailer) {
            ASSERT_TRUE(laid.trailer) << c.name;
            EXPECT_EQ(laid.trailer->name, c.trailer);
            // The trailer has a place of its own, away from the vehicle's start at (10, 0, -5).
            EXPECT_LT(math::Distance(laid.trailer->transform().position(), Vector3(-20, 0, 30)), 1e-4f);
        } else {
            EXPECT_FALSE(laid.trailer) << c.name;
        }
        auto* points = laid.levelInfo->gameObject().GetComponentInChildren<MapPointsController>(true);
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(points->openWorld, c.mapPointsOpenWorld) << c.name;
        // Checked last, so errors from any step of the layout count.
        EXPECT_EQ(capture.Count(LogLevel::Error), 0) << c.name;
    }
}

TEST(LevelLayout, NoLevelToCreateCreatesNothingAndSaysSo) {
    TestWorld world;
    LogCapture capture;
    const std::vector<std::string> none;
    // The career list is filled, which shows that an empty Open World list is not replaced by
    // levels of the other mode.
    const LaidOutLevel laid = LevelLayout::Create({false, 0, 0}, {none, kCareer, kTrucks, kTrailers}, nullptr);
    EXPECT_FALSE(laid.levelInfo);
    EXPECT_FALSE(laid.vehicle);
    EXPECT_FALSE(laid.trailer);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "openWorldLevelsString is empty"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "the level cannot start"));
    // Looks through the world as well as the result, so a level created and then left behind would
    // be noticed.
    EXPECT_TRUE(FindObjectsOfType<LevelInfo>().empty());
}
