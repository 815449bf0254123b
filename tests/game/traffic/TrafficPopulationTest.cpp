// The pools and the spawner: filling, the placement ring and the view tests,
// taken spots, the lane pairing a placement gives, despawning, and what a
// recycled vehicle starts with.
#include "tests/game/traffic/TrafficFixture.h"

#include "engine/base/Log.h"
#include "game/traffic/AIVehicle.h"
#include "game/traffic/DestroyTrafficObject.h"

#include <gtest/gtest.h>

#include <set>

using namespace korveld;
using korveld::testing::TrafficWorld;

namespace {

// Counts from the objects themselves, not from the currentVehicles counter, so a test can hold one
// against the other. Entries that no longer hold an object are skipped.
int ActiveVehicles(const AIContoller& s) {
    int n = 0;
    for (const auto& v : s.vehicleInstancedList)
        if (v && v->activeSelf()) ++n;
    return n;
}

// Returns the first match in list order, not the closest, or null when none is strictly inside the
// radius. Height counts towards the distance.
GameObject* ActiveVehicleNear(const AIContoller& s, Vector3 p, float within) {
    for (const auto& v : s.vehicleInstancedList)
        if (v && v->activeSelf() && math::Distance(v->transform().position(), p) < within) return v.Get();
    return nullptr;
}

}  // namespace

TEST(TrafficPool, FillsToExactlyMaxVehiclesInactiveMembersNamedAIVehicleBeforePlacementBegins) {
    TrafficWorld world;
    world.settings->vehiclesTemplates = {korveld::testing::MakeTemplate("Car", korveld::testing::CarDocument())};
    world.Look(0);
    // Two nodes out of view (behind the camera) in the ring: two vehicles a frame.
    TrafficWorld::AddNodePair("BehindA", {-10, 1, -230});
    TrafficWorld::AddNodePair("BehindB", {10, 1, -232});
    CreateAI* spawner = world.AddSpawner();
    // One frame must leave the pool part full, which shows that filling is spread over frames and
    // that placement waits for it.
    world.StepFrames(1);
    EXPECT_FALSE(spawner->createVehicles);
    EXPECT_LT(world.settings->CurrentCreatedVehicles(), 15);
    // At two a frame, fifteen vehicles need eight frames. Running past that and still finding
    // exactly 15 shows that filling stops at the limit.
    world.StepFrames(10);
    EXPECT_TRUE(spawner->createVehicles);
    ASSERT_EQ(world.settings->vehicleInstancedList.size(), 15u);
    EXPECT_EQ(world.settings->CurrentCreatedVehicles(), 15);
    for (const auto& v : world.settings->vehicleInstancedList) {
        ASSERT_TRUE(v);
        EXPECT_EQ(v->name, "AIVehicle");
        EXPECT_FALSE(v->activeSelf());
    }
    EXPECT_EQ(world.settings->currentVehicles, 0);  // nothing in view to place on
}

TEST(TrafficPool, WithoutANodeInTheRingThePoolStaysEmptyAndPlacementNeverBegins) {
    TrafficWorld world;
    world.settings->vehiclesTemplates = {korveld::testing::MakeTemplate("Car", korveld::testing::CarDocument())};
    // At 100 m this pair is well inside the ring's inner edge, so it must not start the filling
    // even though a template is set.
    TrafficWorld::AddNodePair("Near", {0, 1, -100});
    CreateAI* spawner = world.AddSpawner();
    world.Step(1);
    EXPECT_FALSE(spawner->createVehicles);
    EXPECT_EQ(world.settings->CurrentCreatedVehicles(), 0);
}

TEST(TrafficPool, WithoutPedestrianTemplatesNoPedestrianShowsUpAndTheFillingGoesOn) {
    TrafficWorld world;
    CreateAI* spawner = world.AddSpawner();
    world.Step(2);
    // The flag staying false is how the test sees that the pedestrian pool is not taken as filled.
    EXPECT_FALSE(spawner->createHumans);
    EXPECT_TRUE(world.settings->humansInstancedList.empty());
    EXPECT_EQ(world.settings->currentHumans, 0);
}

TEST(TrafficSpawner, PlacesOnlyOnNodesInViewInsideTheRing) {
    struct Case {
        const char* what;
        float distance;
        float yaw;  // camera heading: 0 looks at the node, 180 away from it
        bool placed;
    };
    // The distances sit 1 m outside the ring's 200 m and 250 m edges. The camera's 4 m of extra
    // height barely changes them (199 becomes about 199.04), and its far plane is at 1500 m, so
    // only the ring can rule those two out.
    const Case cases[] = {
        {"230 m in view", 230, 0, true},
        {"199 m in view", 199, 0, false},
        {"251 m in view", 251, 0, false},
        {"230 m out of view", 230, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so no pooled car or taken spot carries over into the next.
        TrafficWorld world;
        world.settings->vehiclesTemplates = {korveld::testing::MakeTemplate("Car", korveld::testing::CarDocument())};
        world.Look(c.yaw);
        TrafficWorld::AddNodePair("Filler", {230, 1, 0});  // off to the side: fills the pool, never seen
        const Vector3 spot(0, 1, c.distance);
        TrafficWorld::AddNodePair("Case", spot);
        world.AddSpawner();
        world.Step(0.5);
        // The 8 m radius has to cover the sideways shift into the lane, 5 m by default, plus what
        // the car has driven since it was placed.
        EXPECT_EQ(ActiveVehicleNear(*world.settings, spot, 8) != nullptr, c.placed);
        // The total also catches a car placed on some node other than the one under test.
        EXPECT_EQ(world.settings->currentVehicles, c.placed ? 1 : 0);
    }
}

TEST(TrafficSpawner, ANodeWithThePlayerOrATrafficCarWithin25MetresIsTaken) {
    struct Case {
        const char* tag;
        float away;
        bool placed;
    };
    // The untagged object at 10 m shows that a collider alone does not take a spot, and the player
    // at 30 m that the tag alone does not either.
    const Case cases[] = {
        {"Player", 20, false}, {"TrafficCar", 24, false}, {"Untagged", 10, true}, {"Player", 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.away) + " m");
        TrafficWorld world;
        world.settings->vehiclesTemplates = {korveld::testing::MakeTemplate("Car", korveld::testing::CarDocument())};
        TrafficWorld::AddNodePair("Filler", {0, 1, -230});
        const Vector3 spot(0, 1, 230);
        TrafficWorld::AddNodePair("Case", spot);
        GameObject* other = GameObject::Create("Other");
        other->tag = c.tag;
        // Shifted towards -x, away from the pair's second node at +25 m, so the distance that
        // matters is the one to the spot.
        other->transform().SetPosition(spot + Vector3(-c.away, 0, 0));
        other->AddComponent<BoxCollider>();
        world.AddSpawner();
        world.StepFrames(12);
        EXPECT_EQ(ActiveVehicleNear(*world.settings, spot, 8) != nullptr, c.placed);
    }
}

TEST(TrafficSpawner, AOneWayNodeAlwaysSendsVehiclesAlongItsNextLinksAndATwoWayNodeEitherWay) {
    for (const std::string& mode : {traffic::kOneWay, traffic::kOnWay, traffic::kTwoWay}) {
        SCOPED_TRACE(mode);
        TrafficWorld world;
        world.settings->vehiclesTemplates = {korveld::testing::MakeTemplate("Car", korveld::testing::CarDocument())};
        TrafficWorld::AddNodePair("Filler", {0, 1, -230});
        // A node between a previous node to the west and a next node to the east.
        Node* prev = TrafficWorld::AddNode("Prev", {-25, 1, 100}, mode, false);
        // At 100 m this node is inside the ring's inner edge, so the spawner does not use it by
        // itself and the cars seen here come from the direct calls below.
        Node* node = TrafficWorld::AddNode("Here", {0, 1, 100}, mode);
        Node* next = TrafficWorld::AddNode("Next", {25, 1, 100}, mode, false);
        TrafficWorld::Link(prev, node);
        TrafficWorld::Link(node, next);
        // Closes the three nodes into a loop, so each has both a next and a previous link before
        // it is woken.
        TrafficWorld::Link(next, prev);
        for (Node* n : {prev, node, next}) TrafficWorld::Wake(n);
        CreateAI* spawner = world.AddSpawner();
        world.StepFrames(12);
        ASSERT_TRUE(spawner->createVehicles);
        GameObject* car = world.settings->vehicleInstancedList.front().Get();
        auto* driver = car->GetComponent<AIVehicle>();
        std::set<WayMove> seen;
        // Repeated because a two-way node may pick either side. If the pick were an even toss, 24
        // tries would miss one side about once in eight million runs.
        for (int i = 0; i < 24; ++i) {
            spawner->RepoolAIVehicle(&node->gameObject(), car);
            ASSERT_TRUE(car->activeSelf());
            seen.insert(driver->wayMove);
            const Vector3 forward = car->transform().forward();
            const Vector3 offset = car->transform().position() - node->transform().position();
            // A car facing +x has -z on its right, hence -5. One facing -x has +z on its right,
            // hence +5, so both directions keep right.
            if (driver->wayMove == WayMove::Right) {
                EXPECT_EQ(driver->myStatue, traffic::kPreviousPoint);
                EXPECT_GT(forward.x, 0.99f);       // faces the next node
                EXPECT_NEAR(offset.z, -5, 0.01f);  // on its right: the node's widthDistance
            } else {
                EXPECT_EQ(driver->wayMove, WayMove::Left);
                EXPECT_EQ(driver->myStatue, traffic::kNextPoint);
                EXPECT_LT(forward.x, -0.99f);  // faces the previous node
                EXPECT_NEAR(offset.z, 5, 0.01f);
            }
            EXPECT_EQ(driver->oneWay, mode != traffic::kTwoWay);
            // Puts the car back to inactive, so the next round again starts from a pooled vehicle.
            car->GetComponent<DestroyTrafficObject>()->DisableVehicle();
        }
        if (mode == traffic::kTwoWay)
            EXPECT_EQ(seen.size(), 2u);
        else
            EXPECT_EQ(seen, std::set<WayMove>{WayMove::Right});
    }
}

TEST(TrafficDespawn, AFarVehicleStaysWhileRenderedAndGoesWithinHalfASecondOnceUnseen) {
    TrafficWorld world;
    // Cruise 0 keeps the car on its spot, so its distance to the player changes only when the
    // player is moved. The whole run stays under the 10 s stuck time, so that check cannot be what
    // removes it.
    world.settings->vehiclesTemplates = {korveld::testing::MakeTemplate("Car", korveld::testing::CarDocument(0))};
    TrafficWorld::AddNodePair("Filler", {0, 1, -230});
    const Vector3 spot(0, 1, 230);
    TrafficWorld::AddNodePair("Case", spot);
    CreateAI* spawner = world.AddSpawner();
    world.StepFrames(12);
    ASSERT_EQ(world.settings->currentVehicles, 1);
    spawner->createVehicles = false;  // no new placements while the player moves
    GameObject* car = ActiveVehicleNear(*world.settings, spot, 8);
    ASSERT_TRUE(car);
    world.player->transform().SetPosition({0, 1, -30});  // 260 m from the car, which the camera still sees
    world.Step(2);
    EXPECT_TRUE(car->activeSelf());
    // Only the view changes here; the distance stays at 260 m. The filler node behind comes into
    // view, another reason to have placement off.
    world.Look(180);
    world.Step(0.5);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(world.settings->currentVehicles, 0);
    EXPECT_EQ(ActiveVehicles(*world.settings), 0);
}

TEST(TrafficDespawn, AVehicleReturnedByTheStuckCheckStartsItsNextDriveWithAClearTimer) {
    TrafficWorld world;
    // Cruise 0: the vehicle never moves, so after 10 s the stuck check returns it.
    world.settings->vehiclesTemplates = {korveld::testing::MakeTemplate("Car", korveld::testing::CarDocument(0))};
    TrafficWorld::AddNodePair("Filler", {0, 1, -230});
    const Vector3 spot(0, 1, 230);
    Node* node = TrafficWorld::AddNodePair("Case", spot);
    CreateAI* spawner = world.AddSpawner();
    world.StepFrames(12);
    spawner->createVehicles = false;
    GameObject* car = ActiveVehicleNear(*world.settings, spot, 8);
    ASSERT_TRUE(car);
    // The frames since placement count as well, so 9.8 s ends just short of the 10 s limit, and
    // the next 0.4 s takes the total past it.
    world.Step(9.8);
    EXPECT_TRUE(car->activeSelf());
    world.Step(0.4);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(world.settings->currentVehicles, 0);
    // Placed by hand because placement is off, and so that the very same car is used again with
    // whatever its last drive left behind.
    spawner->RepoolAIVehicle(&node->gameObject(), car);
    EXPECT_EQ(car->GetComponent<AIVehicle>()->resetTime, 0);
    // Half the stuck time: a fresh timer lasts through it, while one carried over from the first
    // drive would run out almost at once.
    world.Step(5);
    EXPECT_TRUE(car->activeSelf());
}
