// The lane network and the driver: the phase cycle and its lamps, stopping
// for Wait and Stop, a blocked driver's honk, wait, brake and reverse at any
// frame rate, junction exits, lateral offsets, copying a stopped vehicle's
// brake, queues at a red light and traffic followed rather than dodged, and
// the car body: kinematic far from the player, and the truck's pile-ups.
#include "tests/game/traffic/TrafficFixture.h"

#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/traffic/AIVehicle.h"
#include "game/traffic/TrafficCarBody.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/WaysControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace korveld;
using korveld::testing::TrafficWorld;

namespace {

GameObject* Lamp(GameObject* parent, const char* name) {
    GameObject* lamp = GameObject::Create(name);
    lamp->transform().SetParent(&parent->transform());
    lamp->SetActive(false);
    return lamp;
}

struct Junction {
    Node* a = nullptr;  // lane end 1, Go in phase 1
    Node* b = nullptr;  // lane end 2, Go in phase 2
    WaysControl* ways = nullptr;
    TrafficLight* light = nullptr;  // shows lane end 1
};

Junction MakeJunction(float greenSeconds) {
    Junction j;
    GameObject* centre = GameObject::Create("J");
    centre->SetActive(false);
    j.a = TrafficWorld::AddNode("1", {-20, 1, 0}, traffic::kOneWay, false);
    j.b = TrafficWorld::AddNode("2", {0, 1, -20}, traffic::kOneWay, false);
    for (Node* n : {j.a, j.b}) {
        n->nextNode = centre;
        n->previousNode = centre;
    }
    j.ways = centre->AddComponent<WaysControl>();
    j.ways->ways = 2;
    j.ways->way1 = &j.a->gameObject();
    j.ways->way2 = &j.b->gameObject();
    j.ways->way1Mode = 1;
    j.ways->way2Mode = 1;
    j.ways->TCActive = true;
    j.ways->TrafficWays = 2;
    j.ways->trafficNumbers = {1, 2};
    j.ways->TrafficTime = greenSeconds;
    GameObject* post = GameObject::Create("Lamp");
    j.light = post->AddComponent<TrafficLight>();
    j.light->currentNode = &j.a->gameObject();
    j.light->redLight = Lamp(post, "Red");
    j.light->yellowLight = Lamp(post, "Yellow");
    j.light->greenLight = Lamp(post, "Green");
    centre->SetActive(true);
    TrafficWorld::Wake(j.a);
    TrafficWorld::Wake(j.b);
    return j;
}

std::string Shown(const TrafficLight& light) {
    std::string out;
    if (light.redLight->activeSelf()) out += "red";
    if (light.yellowLight->activeSelf()) out += "yellow";
    if (light.greenLight->activeSelf()) out += "green";
    return out.empty() ? "off" : out;
}

// A driver on its own (no body: it stays where it is), rays from 2.5 m ahead.
AIVehicle* MakeDriver(const char* name, Vector3 position, float yaw = 0) {
    GameObject* car = GameObject::Create(name);
    car->SetActive(false);
    car->transform().SetPosition(position);
    car->transform().SetRotation(math::Euler(0, yaw, 0));
    GameObject* point = GameObject::Create("RaycastPoint");
    point->transform().SetParent(&car->transform(), false);
    point->transform().localPosition = {0, 0.2f, 2.5f};
    auto* driver = car->AddComponent<AIVehicle>();
    driver->vehicleStatus = VehicleStatus::AI;
    driver->forwardSpeed = 20;
    driver->raycastPoint = point;
    return driver;
}

GameObject* Wall(Vector3 centre, Vector3 size) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition(centre);
    wall->transform().localScale = size;
    wall->AddComponent<BoxCollider>();
    return wall;
}

}  // namespace

TEST(TrafficJunction, APhaseShowsGreenForItsTimeThenYellowForThreeSecondsThenRedWhileTheOtherRuns) {
    TrafficWorld world;
    Junction j = MakeJunction(10);
    struct Sample {
        double at;
        TrafficMode a, b;
        const char* lamp;
    };
    const Sample samples[] = {
        {5, TrafficMode::Go, TrafficMode::Stop, "green"},       {9.9, TrafficMode::Go, TrafficMode::Stop, "green"},
        {10.2, TrafficMode::Wait, TrafficMode::Wait, "yellow"}, {12.8, TrafficMode::Wait, TrafficMode::Wait, "yellow"},
        {13.2, TrafficMode::Stop, TrafficMode::Go, "red"},      {22.8, TrafficMode::Stop, TrafficMode::Go, "red"},
        {23.2, TrafficMode::Wait, TrafficMode::Wait, "yellow"}, {26.2, TrafficMode::Go, TrafficMode::Stop, "green"},
    };
    double now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        world.Step(s.at - now);
        now = s.at;
        EXPECT_EQ(j.a->trafficMode, s.a);
        EXPECT_EQ(j.b->trafficMode, s.b);
        EXPECT_EQ(Shown(*j.light), s.lamp);
    }
    EXPECT_TRUE(j.a->trafficNode);
}

TEST(TrafficJunction, FarFromThePlayerThePhaseHoldsAndTheLampsGoDark) {
    TrafficWorld world;
    Junction j = MakeJunction(10);
    world.Step(1);
    world.player->transform().SetPosition({0, 0, 250});  // beyond the lamps' 200 m, within the junction's 300 m
    world.Step(10);
    EXPECT_EQ(Shown(*j.light), "off");
    EXPECT_EQ(j.a->trafficMode, TrafficMode::Wait);  // the cycle still runs
    world.player->transform().SetPosition({0, 0, 400});
    world.Step(20);
    EXPECT_EQ(j.a->trafficMode, TrafficMode::Wait);  // held where it was
    world.player->transform().SetPosition({0, 0, 0});
    world.Step(0.1);
    EXPECT_EQ(Shown(*j.light), "yellow");
}

namespace {

// A straight lane N0 -> N1 -> lane end "2" into a junction at (0, 70), which
// leaves by lane end "1" and round back to N0.
struct Approach {
    Node* n0 = nullptr;
    Node* n1 = nullptr;
    Node* end = nullptr;
    Node* exit = nullptr;
    Node* beyond = nullptr;
};

Approach MakeApproach() {
    Approach a;
    GameObject* centre = GameObject::Create("J");
    centre->SetActive(false);
    a.n0 = TrafficWorld::AddNode("N0", {0, 1, 0});
    a.n1 = TrafficWorld::AddNode("N1", {0, 1, 25});
    a.end = TrafficWorld::AddNode("2", {0, 1, 50});
    a.exit = TrafficWorld::AddNode("1", {20, 1, 70});
    a.beyond = TrafficWorld::AddNode("N9", {60, 1, 70});
    TrafficWorld::Link(a.n0, a.n1);
    TrafficWorld::Link(a.n1, a.end);
    TrafficWorld::Link(a.exit, a.beyond);
    TrafficWorld::Link(a.beyond, a.n0);
    a.end->nextNode = centre;
    a.exit->previousNode = centre;
    auto* ways = centre->AddComponent<WaysControl>();
    ways->ways = 2;
    ways->way1 = &a.end->gameObject();
    ways->way2 = &a.exit->gameObject();
    centre->transform().SetPosition({0, 1, 70});
    centre->SetActive(true);
    for (Node* n : {a.n0, a.n1, a.end, a.exit, a.beyond}) TrafficWorld::Wake(n);
    return a;
}

// A car from the content-like template, placed at z on the approach heading for N1.
GameObject* CarOnApproach(const Approach& a, float z) {
    GameObject* car = Instantiate(korveld::testing::MakeTemplate("Car", korveld::testing::CarDocument(20)),
                                  Vector3(0, 0.5f, z), math::Identity());
    auto* driver = car->GetComponent<AIVehicle>();
    driver->currentNode = &a.n0->gameObject();
    driver->nextNode = &a.n1->gameObject();
    driver->wayMove = WayMove::Right;
    driver->myStatue = traffic::kPreviousPoint;
    car->SetActive(true);
    return car;
}

}  // namespace

TEST(TrafficDriver, StopsBeforeALaneEndShowingWaitOrStopAndDrivesOnAtGo) {
    for (TrafficMode phase : {TrafficMode::Stop, TrafficMode::Wait}) {
        SCOPED_TRACE(EnumName(phase));
        TrafficWorld world;
        Approach a = MakeApproach();
        ASSERT_EQ(a.end->nodeState, traffic::kNextPoint);
        a.end->trafficMode = phase;
        GameObject* car = CarOnApproach(a, 0);
        auto* driver = car->GetComponent<AIVehicle>();
        world.Step(9);
        const float stoppedAt = car->transform().position().z;
        EXPECT_LT(stoppedAt, 50);
        EXPECT_GT(stoppedAt, 30);
        EXPECT_LT(driver->vehicleSpeed, 1);
        EXPECT_TRUE(driver->trafficStop);
        a.end->trafficMode = TrafficMode::Go;
        world.Step(6);
        EXPECT_GT(car->transform().position().z, 55);
        EXPECT_GT(driver->vehicleSpeed, 10);
        // Through the junction by its other lane end.
        GameObject* next = driver->nextNode.Get();
        EXPECT_TRUE(next == &a.exit->gameObject() || next == &a.beyond->gameObject()) << (next ? next->name : "none");
    }
}

// A queue at a red light is waiting, not stuck: the stuck check must not send
// it back to the pool in front of the player, however long the light holds it.
TEST(TrafficDriver, AQueueHeldAtARedLightStaysOnTheRoadPastTheStuckTimeAndDrivesOnAtGo) {
    TrafficWorld world;
    Approach a = MakeApproach();
    a.end->trafficMode = TrafficMode::Stop;
    GameObject* first = CarOnApproach(a, 0);
    GameObject* second = CarOnApproach(a, -12);
    world.Step(3 * AIVehicle::kStuckTime);
    for (GameObject* car : {first, second}) {
        SCOPED_TRACE(car == first ? "first" : "second");
        EXPECT_TRUE(car->activeSelf());
        EXPECT_LT(car->GetComponent<AIVehicle>()->vehicleSpeed, 1);
        EXPECT_TRUE(car->GetComponent<AIVehicle>()->trafficStop);
    }
    EXPECT_LT(second->transform().position().z, first->transform().position().z - 4);
    a.end->trafficMode = TrafficMode::Go;
    world.Step(8);
    EXPECT_GT(first->transform().position().z, 55);
    EXPECT_GT(second->transform().position().z, 40);
}

// Traffic ahead going the same way is followed: the driver brakes for it
// instead of dodging it or counting as blocked (which only lifts off the
// throttle, honks and later reverses).
TEST(TrafficDriver, ClosingOnAStandingCarAheadItBrakesAndStopsBehindItWithoutHonkingOrReversing) {
    TrafficWorld world;
    Approach a = MakeApproach();
    GameObject* standing = CarOnApproach(a, 35);
    standing->GetComponent<AIVehicle>()->forwardSpeed = 0;
    GameObject* car = CarOnApproach(a, 0);
    auto* driver = car->GetComponent<AIVehicle>();
    float slowest = 0;
    for (int f = 0; f < 8 * 60; ++f) {
        world.Frame(1.0 / 60);
        slowest = std::min(slowest, driver->AIAccel);
    }
    EXPECT_EQ(car->GetComponent<TrafficCarBody>()->trafficStrikes(), 0);
    EXPECT_EQ(driver->honks(), 0) << "stopped at z " << car->transform().position().z << " behind "
                                  << standing->transform().position().z;
    EXPECT_GE(slowest, 0);  // never backs away
    EXPECT_LT(driver->vehicleSpeed, 1);
    const float gap = standing->transform().position().z - car->transform().position().z;
    EXPECT_GT(gap, 4.6f);  // a car's length and a little
    EXPECT_LT(gap, 12);
}

// The player's truck, as far as traffic can tell: a kinematic box tagged
// "Player" driven along +z.
class Pusher : public Component {
public:
    float speed = 10;  // m/s
    void FixedUpdate() override {
        gameObject().GetComponent<Rigidbody>()->MovePosition(transform().position() +
                                                             Vector3(0, 0, speed * Time::fixedDeltaTime()));
    }
};

// A strike in a pile-up the truck set off is the truck's, however far down
// the line: a car struck by one the truck had just shoved counts as shoved.
TEST(TrafficCarBody, APileUpTheTruckSetsOffCountsAsTheTrucksDownTheWholeLine) {
    TrafficWorld world;
    Approach a = MakeApproach();
    std::vector<GameObject*> cars;
    for (float z : {0.0f, 5.5f, 11.0f}) {
        GameObject* car = CarOnApproach(a, z);
        car->GetComponent<AIVehicle>()->forwardSpeed = 0;  // standing
        car->GetComponent<Rigidbody>()->isKinematic = false;
        car->GetComponent<TrafficCarBody>()->Awake();
        cars.push_back(car);
    }
    GameObject* truck = GameObject::Create("Truck");
    truck->tag = traffic::kPlayerTag;
    truck->transform().SetPosition({0, 0.6f, -6});
    truck->AddComponent<Rigidbody>()->isKinematic = true;
    truck->AddComponent<BoxCollider>()->size = {2.4f, 1.5f, 6};
    truck->AddComponent<Pusher>();
    world.Step(2);
    int traffic = 0, shoved = 0;
    for (GameObject* car : cars) {
        traffic += car->GetComponent<TrafficCarBody>()->trafficStrikes();
        shoved += car->GetComponent<TrafficCarBody>()->shovedStrikes();
    }
    EXPECT_GT(cars[2]->transform().position().z, 13);  // the last car was struck and moved
    EXPECT_EQ(traffic, 0);
    EXPECT_GE(shoved, 4);  // A-B and B-C, each heard by both cars
}

// Far from the player a car's body is kinematic (cheap in the physics step);
// coming within dynamicRadius it turns dynamic again, so the truck can shove
// it, and the change costs it no speed.
TEST(TrafficCarBody, FarFromThePlayerItMovesKinematicallyAndTurnsDynamicNearItKeepingItsSpeed) {
    TrafficWorld world;
    Approach a = MakeApproach();
    world.player->transform().SetPosition({0, 0, 200});  // inside the despawn radius
    GameObject* car = CarOnApproach(a, -40);
    auto* driver = car->GetComponent<AIVehicle>();
    auto* body = car->GetComponent<Rigidbody>();
    body->isKinematic = false;  // the shipped cars are dynamic
    auto* carBody = car->GetComponent<TrafficCarBody>();
    carBody->Awake();
    carBody->dynamicRadius = 100;
    world.Step(3);
    EXPECT_TRUE(body->isKinematic);
    const float speedFar = driver->vehicleSpeed;
    const float zFar = car->transform().position().z;
    EXPECT_GT(speedFar, 15);
    world.player->transform().SetPosition({0, 0, 0});
    world.Step(0.1);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_NEAR(driver->vehicleSpeed, speedFar, 3);
    EXPECT_GT(car->transform().position().z, zFar + 0.3f);
    world.Step(1);
    EXPECT_GT(driver->vehicleSpeed, speedFar - 1);
    EXPECT_GT(body->velocity().z, speedFar / 3.6f - 1);
}

TEST(TrafficDriver, ABlockedDriverHonksOnceWaitsBrakesThreeSecondsReversesAndDrivesOnASecondAfterTheWayClears) {
    // The waits are seconds whatever the frame rate.
    for (int fps : {15, 30, 60, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " frames per second");
        TrafficWorld world;
        AIVehicle* driver = MakeDriver("Car", {0, 0.5f, 0});
        GameObject* wall = Wall({0, 0.7f, 6.5f}, {4, 2, 1});  // its face 3 m ahead of the ray origin
        driver->gameObject().SetActive(true);
        const double frame = 1.0 / fps;
        world.Frame(frame);
        ASSERT_EQ(driver->honks(), 1);
        ASSERT_TRUE(driver->RearGear);
        const double wait = driver->waitingTime;
        EXPECT_GE(wait, 5);
        EXPECT_LE(wait, 10);
        double t = 0, brakingFrom = -1, reversingFrom = -1;
        while (t < 16 && reversingFrom < 0) {
            world.Frame(frame);
            t += frame;
            if (brakingFrom < 0 && driver->AIBrake) brakingFrom = t;
            if (driver->AIAccel < 0) reversingFrom = t;
            if (brakingFrom < 0) {
                EXPECT_EQ(driver->AIAccel, 0);
            }
        }
        // A wait ends on a driving tick and the next state shows on the tick after.
        const double tick = std::ceil(0.05 * fps - 1e-9) / fps;
        const double slack = 2 * tick + frame;
        EXPECT_NEAR(brakingFrom, wait, slack);
        EXPECT_NEAR(reversingFrom, wait + 3, slack);
        EXPECT_FLOAT_EQ(driver->AIAccel, -20.0f / 100);  // half the cruise throttle, backwards
        EXPECT_EQ(driver->honks(), 1);

        wall->SetActive(false);
        double clearFor = 0;
        while (clearFor < 3 && driver->RearGear) {
            world.Frame(frame);
            clearFor += frame;
        }
        EXPECT_NEAR(clearFor, 1, slack);
        world.Step(0.1);
        EXPECT_FLOAT_EQ(driver->AIAccel, 20.0f / 50);
        EXPECT_EQ(driver->honks(), 1);
    }
}

TEST(TrafficDriver, NeverLeavesAJunctionByTheLaneEndItArrivedOn) {
    TrafficWorld world;
    GameObject* centre = GameObject::Create("J");
    centre->SetActive(false);
    Node* east = TrafficWorld::AddNode("1", {20, 1, 0});
    Node* north = TrafficWorld::AddNode("2", {0, 1, 20});
    Node* west = TrafficWorld::AddNode("3", {-20, 1, 0});
    Node* far = TrafficWorld::AddNode("N9", {60, 1, 0});
    TrafficWorld::Link(east, far);
    east->previousNode = centre;
    north->nextNode = centre;
    north->previousNode = &far->gameObject();
    west->nextNode = centre;
    west->previousNode = &far->gameObject();
    auto* ways = centre->AddComponent<WaysControl>();
    ways->ways = 3;
    ways->way1 = &east->gameObject();
    ways->way2 = &north->gameObject();
    ways->way3 = &west->gameObject();
    ways->way1Mode = 1;
    ways->way2Mode = 0;
    ways->way3Mode = 1;
    centre->SetActive(true);
    for (Node* n : {east, north, west, far}) TrafficWorld::Wake(n);

    AIVehicle* driver = MakeDriver("Car", {0, 0.5f, 30}, 180);
    driver->gameObject().SetActive(true);
    driver->AIActive = false;  // the choice alone, no ticks
    std::map<GameObject*, int> exits;
    for (int i = 0; i < 300; ++i) {
        driver->currentNode = centre;
        driver->lastNode = &north->gameObject();  // it came down the north lane
        GameObject* chosen = driver->RandomWay(centre, ways->ways);
        ++exits[chosen];
        if (chosen == &east->gameObject()) {
            EXPECT_EQ(driver->wayMove, WayMove::Right);  // "1": along the nextNode links
            EXPECT_EQ(driver->myStatue, traffic::kPreviousPoint);
            EXPECT_FALSE(driver->oneWay);
        } else if (chosen == &west->gameObject()) {
            EXPECT_EQ(driver->wayMove, WayMove::Left);  // "3": along the previousNode links
            EXPECT_EQ(driver->myStatue, traffic::kNextPoint);
        }
    }
    EXPECT_EQ(exits.count(&north->gameObject()), 0u);
    EXPECT_GT(exits[&east->gameObject()], 100);
    EXPECT_GT(exits[&west->gameObject()], 100);
}

TEST(TrafficDriver, LateralOffsetsStayWithinTheirRoadsBounds) {
    struct Case {
        bool oneWay;
        float width, lo, hi;
    };
    const Case cases[] = {{true, 5, -5, 5}, {false, 30, 3, 20}, {false, 5, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.oneWay ? "one-way width " : "two-way width ") + std::to_string(c.width));
        TrafficWorld world;
        AIVehicle* driver = MakeDriver("Car", {0, 0.5f, 0});
        driver->gameObject().SetActive(true);
        driver->AIActive = false;
        Node* a = TrafficWorld::AddNode("A", {0, 1, 10});
        Node* b = TrafficWorld::AddNode("B", {0, 1, 20});
        a->widthDistance = c.width;
        b->widthDistance = c.width + 1;
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 400; ++i) {
            driver->oneWay = c.oneWay;
            driver->maxWidthDistance = -1;  // as after a junction: draw again
            driver->widthDistanceRefrash(i % 2 ? a : b);
            if (i % 2 == 0) continue;
            lo = std::min(lo, driver->widthDistance);
            hi = std::max(hi, driver->widthDistance);
        }
        EXPECT_GE(lo, c.lo);
        EXPECT_LE(hi, c.hi);
        EXPECT_LT(lo, c.lo + (c.hi - c.lo) * 0.1f);  // the whole range is used
        EXPECT_GT(hi, c.hi - (c.hi - c.lo) * 0.1f);
    }
}

TEST(TrafficDriver, CopiesTheBrakeOfAVehicleAheadStoppedByAPhaseWhenBothFaceTheSameWay) {
    struct Case {
        float yaw;
        bool copies;
    };
    const Case cases[] = {{0, true}, {30, true}, {150, false}, {180, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ahead turned " + std::to_string(c.yaw) + " degrees");
        TrafficWorld world;
        AIVehicle* ahead = MakeDriver("Ahead", {0, 0.5f, 11}, c.yaw);  // not AI: keeps its flags
        ahead->vehicleStatus = VehicleStatus::Player;
        ahead->gameObject().AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
        ahead->gameObject().SetActive(true);
        ahead->trafficStop = true;
        ahead->AIBrake = true;
        AIVehicle* behind = MakeDriver("Behind", {0, 0.5f, 0});
        behind->gameObject().SetActive(true);
        world.StepFrames(1);
        EXPECT_FALSE(behind->RearGear);  // the car ahead is beyond half the front ray
        EXPECT_EQ(behind->AIBrake, c.copies);
    }
}
