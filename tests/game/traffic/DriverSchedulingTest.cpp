// When drivers tick and how their rays are answered: near the player every
// 0.05 s, far from it at the far rate with the same rules (a red light and a
// car ahead stop them just the same), and a driver gone between its Update
// and the frame's sensing pass is left out of it.
#include "tests/game/traffic/TrafficFixture.h"

#include "engine/core/Resources.h"
#include "game/traffic/AIVehicle.h"
#include "game/traffic/DriverSensing.h"
#include "game/traffic/TrafficCarBody.h"
#include "game/traffic/WaysControl.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TrafficWorld;

namespace {

// A straight lane N0 -> N1 -> lane end "2" at z 50 into a junction at z 70.
struct Lane {
    Node* n0 = nullptr;
    Node* n1 = nullptr;
    Node* end = nullptr;
};

Lane MakeLane() {
    Lane l;
    GameObject* centre = GameObject::Create("J");
    centre->SetActive(false);
    l.n0 = TrafficWorld::AddNode("N0", {0, 1, 0});
    l.n1 = TrafficWorld::AddNode("N1", {0, 1, 25});
    l.end = TrafficWorld::AddNode("2", {0, 1, 50});
    Node* exit = TrafficWorld::AddNode("1", {20, 1, 70});
    TrafficWorld::Link(l.n0, l.n1);
    TrafficWorld::Link(l.n1, l.end);
    l.end->nextNode = centre;
    exit->previousNode = centre;
    exit->nextNode = &l.n0->gameObject();
    auto* ways = centre->AddComponent<WaysControl>();
    ways->ways = 2;
    ways->way1 = &l.end->gameObject();
    ways->way2 = &exit->gameObject();
    centre->transform().SetPosition({0, 1, 70});
    centre->SetActive(true);
    for (Node* n : {l.n0, l.n1, l.end, exit}) TrafficWorld::Wake(n);
    return l;
}

GameObject* CarOnLane(const Lane& l, float z, float farTickRadius) {
    GameObject* car = Instantiate(korveld::testing::MakeTemplate("Car", korveld::testing::CarDocument(20)),
                                  Vector3(0, 0.5f, z), math::Identity());
    auto* driver = car->GetComponent<AIVehicle>();
    driver->currentNode = &l.n0->gameObject();
    driver->nextNode = &l.n1->gameObject();
    driver->wayMove = WayMove::Right;
    driver->myStatue = traffic::kPreviousPoint;
    driver->farTickRadius = farTickRadius;
    car->SetActive(true);
    return car;
}

// In the frame's LateUpdate (after the drivers' ticks fell due in Update,
// before the sensing pass) takes the car out at once, or switches it off and
// places it afresh as the pool does.
class InLateUpdate : public Component {
public:
    Ref<GameObject> target;
    bool replace = false;
    void LateUpdate() override {
        GameObject* t = target.Get();
        if (!t) return;
        if (replace) {
            t->SetActive(false);
            t->SetActive(true);
        } else {
            DestroyImmediate(t);
        }
        target.Reset();
    }
};

}  // namespace

TEST(DriverScheduling, FarDriversTickAtTheFarRateAndStillStopAtARedLightAndBehindTheCarAhead) {
    struct Case {
        const char* name;
        float farTickRadius;  // 1 m: every driver counts as far
        int ticksPerSecond;   // per driver
    };
    for (const Case& c : {Case{"near", 0, 20}, Case{"far", 1, 10}}) {
        SCOPED_TRACE(c.name);
        TrafficWorld world;
        Lane l = MakeLane();
        l.end->trafficMode = TrafficMode::Stop;
        GameObject* first = CarOnLane(l, 0, c.farTickRadius);
        GameObject* second = CarOnLane(l, -15, c.farTickRadius);
        world.Step(1);
        const uint64_t raysBefore = world.Service<DriverSensing>().raysCast();
        world.Step(2);
        const double ticks = double(world.Service<DriverSensing>().raysCast() - raysBefore) / AIVehicle::kRayCount / 2 /
                             2;  // two drivers, two seconds
        EXPECT_NEAR(ticks, c.ticksPerSecond, 1);

        world.Step(8);
        auto* lead = first->GetComponent<AIVehicle>();
        auto* follower = second->GetComponent<AIVehicle>();
        EXPECT_GT(first->transform().position().z, 30);
        EXPECT_LT(first->transform().position().z, 50);
        EXPECT_LT(lead->vehicleSpeed, 1);
        EXPECT_TRUE(lead->trafficStop);
        EXPECT_LT(follower->vehicleSpeed, 1);
        const float gap = first->transform().position().z - second->transform().position().z;
        EXPECT_GT(gap, 4.6f);
        EXPECT_LT(gap, 14);
        for (GameObject* car : {first, second}) {
            EXPECT_EQ(car->GetComponent<TrafficCarBody>()->trafficStrikes(), 0);
            EXPECT_EQ(car->GetComponent<AIVehicle>()->honks(), 0);
        }
        l.end->trafficMode = TrafficMode::Go;
        world.Step(6);
        EXPECT_GT(first->transform().position().z, 55);
        EXPECT_GT(second->transform().position().z, 40);
    }
}

TEST(DriverScheduling, ADriverGoneOrPlacedAfreshBeforeTheSensingPassIsLeftOutOfItAndTheOthersTick) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "placed afresh" : "destroyed");
        TrafficWorld world;
        Lane l = MakeLane();
        const Ref<GameObject> changed = CarOnLane(l, 0, 0);
        GameObject* stays = CarOnLane(l, -20, 0);
        // Both ticks fall due in the same frames, every third one at 60 frames a second.
        DriverSensing& sensing = world.Service<DriverSensing>();
        uint64_t before = sensing.raysCast();
        for (int f = 0; f < 10 && sensing.raysCast() == before; ++f) world.Frame(1.0 / 60);
        ASSERT_EQ(sensing.raysCast() - before, 2u * AIVehicle::kRayCount);
        world.Frame(1.0 / 60);
        world.Frame(1.0 / 60);
        auto* action = GameObject::Create("Action")->AddComponent<InLateUpdate>();
        action->target = changed.Get();
        action->replace = replace;
        before = sensing.raysCast();
        world.Frame(1.0 / 60);  // both due; one changed before the pass
        EXPECT_EQ(sensing.raysCast() - before, uint64_t(AIVehicle::kRayCount));
        EXPECT_EQ(bool(changed), replace);
        world.Step(1);
        EXPECT_GT(stays->GetComponent<AIVehicle>()->vehicleSpeed, 5);
    }
}
