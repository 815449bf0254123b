// What the driving HUD shows a player around the mission: the parking bar
// only while the truck stands in a bay, and the checkpoint marker naming the
// place the player must reach next, on real authored levels.
#include "tests/game/session/PlayerDriver.h"

#include "engine/physics/Collider.h"
#include "game/data/PlayerDataKeys.h"
#include "game/map/RouteLine.h"
#include "game/session/StaticObjects.h"
#include "game/session/VehicleReadout.h"
#include "game/vehicle/M_CarController.h"

#include <cmath>

using namespace korveld;
using korveld::testing::LevelWorld;
using korveld::testing::PlayerDriver;

namespace {

struct HudFlow : ::testing::Test {
    LevelWorld world;
    PlayerDriver player{world};
    GameManager& gm() { return player.gm(); }
    // The holder with the bar's frame and its "PARKING" name.
    bool ParkingBarShown() {
        const Transform* holder = gm().parkingFillBar->transform().parent();
        return holder && holder->gameObject().activeInHierarchy() && gm().parkingFillBar->gameObject().activeInHierarchy();
    }
    VehicleReadout& Readout() {
        GameObject* o = GameObject::Find("Canvas/GameplayPanel/DriveReadout");
        EXPECT_TRUE(o);
        return *o->GetComponent<VehicleReadout>();
    }
};

}  // namespace

// A delivery has no bay until the trailer is hitched, and a Career level's
// bay is far from the start: in neither is there a bar to fill while driving.
TEST_F(HudFlow, TheParkingBarShowsOnlyWhileTheTruckStandsInTheBay) {
    for (int mode : {keys::kOpenWorldMode, keys::kCareerMode}) {
        SCOPED_TRACE(mode == keys::kCareerMode ? "Career" : "Open World");
        ASSERT_TRUE(player.Start(mode, mode == keys::kCareerMode ? 3 : 1));
        ASSERT_TRUE(LevelWorld::Shown(gm().gameplayPanel));
        world.Step(1.0);
        EXPECT_FALSE(ParkingBarShown()) << "a bar with nothing to park in";
        if (mode != keys::kCareerMode) continue;

        GameObject* bayObject = GameObject::Create("BayVolume");
        bayObject->tag = StaticObjects::ParkingPointTag;
        auto* bay = bayObject->AddComponent<BoxCollider>();
        bay->isTrigger = true;
        gm().carController->OnTriggerEnter(*bay);
        world.Frame(1.0 / 60);
        EXPECT_TRUE(ParkingBarShown());
        gm().carController->OnTriggerExit(*bay);
        world.Frame(1.0 / 60);
        EXPECT_FALSE(ParkingBarShown()) << "leaving the bay leaves the bar's frame behind";
        gm().carController->OnTriggerEnter(*bay);
        ASSERT_TRUE(player.StepUntil([this] { return gm().isGameOver; }, 2));
        world.Step(2.5);  // the bar goes with the confetti, two seconds after the end
        EXPECT_FALSE(ParkingBarShown());
    }
}

// Hitching puts the truck on the trailer, where the list of map points
// starts: the marker must already name the first checkpoint, not the
// trailer's own place a couple of metres behind the cab.
TEST_F(HudFlow, AfterHitchingTheMarkerNamesTheFirstCheckpoint) {
    ASSERT_TRUE(player.Start(keys::kOpenWorldMode, 6));  // two roads: three checkpoints before the bay
    gm().AttachTrailer();
    ASSERT_TRUE(player.StepUntil([this] { return LevelWorld::Shown(gm().levelInfo->parkingPoint); }, 7));
    world.Step(0.5);
    LineRendererMapDrawer* route = LineRendererMapDrawer::Instance();
    ASSERT_TRUE(route && route->doRun && route->endPoint);
    Transform* first = gm().levelInfo->transform().Find("PathTriggers/PathTrigger0");
    ASSERT_TRUE(first);
    const Vector3 aim = route->endPoint->transform().position(), checkpoint = first->position();
    EXPECT_LT(std::hypot(aim.x - checkpoint.x, aim.z - checkpoint.z), 15.0f) << "the route aims elsewhere";

    VehicleReadout& readout = Readout();
    ASSERT_TRUE(LevelWorld::Shown(readout.checkpointMarker));
    const Vector3 truck = gm().vehicleObj->transform().position();
    const float metres = std::hypot(aim.x - truck.x, aim.z - truck.z);
    EXPECT_GT(metres, 50.0f);
    const std::string label = readout.checkpointText->text;
    const std::string number = label.substr(label.find(' ') + 1);
    const float shown = number.find("km") != std::string::npos ? std::stof(number) * 1000 : std::stof(number);
    EXPECT_NEAR(shown, metres, metres >= 1000 ? 60.0f : 1.0f) << label;

    // Passing the first checkpoint moves the marker on to the second.
    Transform* second = gm().levelInfo->transform().Find("PathTriggers/PathTrigger1");
    ASSERT_TRUE(second);
    gm().carController->OnTriggerEnter(*first->gameObject().GetComponent<Collider>());
    world.Step(0.5);
    const Vector3 next = route->endPoint->transform().position();
    EXPECT_LT(std::hypot(next.x - second->position().x, next.z - second->position().z), 15.0f);
}

// A Career route turns corners before the bay, and only the mission places
// have triggers of their own: driving through a corner must move the marker
// on, or it stays on the corner behind the truck (and the route line with it).
TEST_F(HudFlow, TheCareerMarkerMovesOnAtEachCornerDrivenThrough) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 10));  // two corners, then the bay
    const std::vector<Vector3> route = player.Route();
    ASSERT_EQ(route.size(), 3u);
    LineRendererMapDrawer* line = LineRendererMapDrawer::Instance();
    ASSERT_TRUE(line);
    auto aimsAt = [&](size_t entry) {
        const Ref<GameObject>& end = line->endPoint;
        if (!end) return false;
        const Vector3 p = end->transform().position();
        return std::hypot(p.x - route[entry].x, p.z - route[entry].z) < 1.0f;
    };
    EXPECT_TRUE(aimsAt(0));
    for (size_t corner = 0; corner + 1 < route.size(); ++corner) {
        SCOPED_TRACE(corner);
        // Through the corner and on toward the next point.
        ASSERT_TRUE(player.Drive({route[corner], route[corner + 1]}, [&] { return aimsAt(corner + 1); }, 40))
            << "driving through the corner left the marker on it";
        world.Step(0.3);
        const std::string label = Readout().checkpointText->text;
        EXPECT_NE(label.rfind("\u2193", 0), 0u) << "the marker points behind the truck: " << label;
    }
}
