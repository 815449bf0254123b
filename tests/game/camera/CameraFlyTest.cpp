// Camera flights: speed, arrival and the hand-over after the first one.
#include "tests/support/TestWorld.h"

#include "game/camera/CameraFly.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

// The flight covers 50 units in 2.5 s, which gives the 20 units a second, and the turn of 90
// degrees is spread over the same 2.5 s, so that place and heading arrive together.
TEST(CameraFly, AFlightFiftyUnitsLongMovesAtTwentyUnitsASecondAndEndsAfterTwoAndAHalfSeconds) {
    TestWorld world;
    GameObject* from = GameObject::Create("From");
    GameObject* to = GameObject::Create("To");
    to->transform().SetPosition({50, 0, 0});
    to->transform().SetRotation(math::Euler(0, 90, 0));

    GameObject* camera = GameObject::Create("FlyCam");
    // The object is inactive and the component disabled while the flights and the listener are
    // set, so the flight cannot begin on a half-filled component.
    camera->SetActive(false);
    auto* fly = camera->AddComponent<CameraFly>();
    fly->SetEnabled(false);
    fly->flights = {CameraAnimPositions{from, to}};
    int firstFlightEnds = 0;
    fly->onFirstFlightEnd.AddListener([&] { ++firstFlightEnds; });
    camera->SetActive(true);
    fly->SetEnabled(true);
    EXPECT_FLOAT_EQ(fly->moveSpeed, 20.0f);
    EXPECT_NEAR(fly->rotateSpeed, 36.0f, 0.01f);  // 90 degrees in 2.5 s
    // Half of the flight: 1.25 s at 20 units a second is x 25, and at 36 degrees a second it is 45
    // degrees.
    world.Step(1.25);
    EXPECT_NEAR(camera->transform().position().x, 25, 0.5);
    EXPECT_NEAR(camera->transform().eulerAngles().y, 45, 1.0);
    EXPECT_EQ(firstFlightEnds, 0);
    // 2.55 s have now passed, just over the 2.5 s needed; the component has switched itself off
    // and counted the flight.
    world.Step(1.3);
    EXPECT_FALSE(fly->enabled());
    EXPECT_EQ(fly->counter, 1);
    EXPECT_EQ(firstFlightEnds, 1);
    EXPECT_NEAR(camera->transform().position().x, 50, 1e-3);
    // The only entry is used: the next flight is skipped at once and counted,
    // and the camera stays where it is.
    fly->SetEnabled(true);
    EXPECT_FALSE(fly->enabled());
    EXPECT_EQ(fly->counter, 2);
    EXPECT_EQ(firstFlightEnds, 1);
    EXPECT_NEAR(camera->transform().position().x, 50, 1e-3);
}

TEST(CameraFly, OnlyTheFirstFlightOfALevelAnnouncesItsEnd) {
    TestWorld world;
    auto point = [](const char* name, float x) {
        GameObject* p = GameObject::Create(name);
        p->transform().SetPosition({x, 0, 0});
        return Ref<GameObject>(p);
    };
    GameObject* camera = GameObject::Create("FlyCam");
    camera->SetActive(false);
    auto* fly = camera->AddComponent<CameraFly>();
    fly->SetEnabled(false);
    fly->flights = {CameraAnimPositions{point("A", 0), point("B", 10)},
                    CameraAnimPositions{point("C", 20), point("D", 30)}};
    int ends = 0;
    fly->onFirstFlightEnd.AddListener([&] { ++ends; });
    camera->SetActive(true);
    for (int flight = 0; flight < 2; ++flight) {
        // A finished flight leaves the component disabled, so enabling it again is what starts the
        // next entry; the counter carries over from one flight to the next.
        fly->SetEnabled(true);
        world.Step(2.6);
        EXPECT_FALSE(fly->enabled());
    }
    EXPECT_EQ(fly->counter, 2);
    EXPECT_NEAR(camera->transform().position().x, 30, 1e-3);  // the second entry was flown
    EXPECT_EQ(ends, 1);
}
