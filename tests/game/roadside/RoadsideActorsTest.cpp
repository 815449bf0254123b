// The roadside actors as the player's truck meets them in a played Open World
// level: toll plazas, doors and barriers, police officers, knocked props,
// route sound points; and the walking person on its own.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "game/data/Data_Container.h"
#include "game/map/MapPoints.h"
#include "game/roadside/DoorAnim.h"
#include "game/roadside/GrassRemover.h"
#include "game/roadside/MoveBeggar.h"
#include "game/roadside/PlayPathSound.h"
#include "game/roadside/PoliceHitDetect.h"
#include "game/roadside/PropScript.h"
#include "game/roadside/ToolPlazaCounter.h"

using namespace korveld;
using korveld::testing::LevelWorld;
using korveld::testing::TestWorld;

namespace {

constexpr float kStep = 1.0f / 60;

// A played level with a truck to move around, and actors placed beside it.
struct Roadside : ::testing::Test {
    LevelWorld world;
    GameManager* gm = nullptr;
    Vector3 home{0};  // where the truck stood once settled

    void SetUp() override {
        world.store().SetInt(keys::Coins.name, 1000);
        gm = world.StartLevel(0, 1);
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(world.WaitForLayout());
        ASSERT_TRUE(gm->vehicleObj);
        world.Step(0.5);
        home = gm->vehicleObj->transform().position();
    }

    // The truck put at a place beside its start, at rest; one physics step
    // later the volumes it now touches have heard of it.
    void TruckAt(const Vector3& offset) { Put(*gm->vehicleObj, home + offset); }
    static void Put(GameObject& body, const Vector3& at) {
        body.transform().SetPositionAndRotation(at, math::Identity());
        if (auto* rb = body.GetComponent<Rigidbody>()) {
            rb->SetVelocity(Vector3(0));
            rb->SetAngularVelocity(Vector3(0));
        }
    }
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) world.Frame(kStep);
    }

    // A box volume (or a solid box) at an offset from the truck's start.
    GameObject* Box(const char* name, const Vector3& offset, bool trigger, Vector3 size = Vector3(12, 8, 12)) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(home + offset);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    // A car of the traffic: a body with no tag, held up against gravity.
    GameObject* TrafficCar(const Vector3& offset) {
        GameObject* car = GameObject::Create("TrafficCar");
        car->transform().SetPosition(home + offset);
        car->AddComponent<BoxCollider>()->size = Vector3(2, 1.5f, 4);
        auto* rb = car->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = 1200;
        return car;
    }
    int Coins() { return world.store().GetInt(keys::Coins.name); }
};

TEST_F(Roadside, TollPlazaChargesOncePerPlazaAndClosesWhenTheLastVehicleHasLeft) {
    GameObject* plaza = Box("TollPlaza", {40, 0, 0}, true);
    auto* barrier = plaza->AddComponent<Animator>();
    auto* toll = plaza->AddComponent<ToolPlazaCounter>();
    toll->animator = barrier;
    GameObject* car = TrafficCar({200, 1, 0});
    Frames();

    // Traffic opens the barrier first and pays nothing.
    Put(*car, home + Vector3(40, 1, 3));
    Frames();
    EXPECT_TRUE(barrier->GetBool("open"));
    EXPECT_EQ(toll->vehiclesCount, 1);
    EXPECT_EQ(Coins(), 1000);

    // The player follows and pays 50, with the deduction shown for 1.5 s.
    TruckAt({40, 0, -2});
    Frames();
    EXPECT_EQ(Coins(), 950);
    EXPECT_TRUE(LevelWorld::Shown(gm->coinsCutAnim));
    world.Step(1.4);
    EXPECT_TRUE(LevelWorld::Shown(gm->coinsCutAnim));
    world.Step(0.2);
    EXPECT_FALSE(LevelWorld::Shown(gm->coinsCutAnim));

    // The car leaves: the truck is still inside, the barrier stays open.
    Put(*car, home + Vector3(200, 1, 0));
    TruckAt({40, 0, -2});
    Frames();
    EXPECT_TRUE(barrier->GetBool("open"));
    TruckAt({0, 0, 0});
    Frames();
    EXPECT_FALSE(barrier->GetBool("open"));
    EXPECT_EQ(toll->vehiclesCount, 0);

    // Passing the same plaza again costs nothing; another plaza charges again.
    TruckAt({40, 0, -2});
    Frames();
    TruckAt({0, 0, 0});
    Frames();
    EXPECT_EQ(Coins(), 950);
    GameObject* second = Box("TollPlaza2", {-40, 0, 0}, true);
    second->AddComponent<ToolPlazaCounter>();
    TruckAt({-40, 0, 0});
    Frames();
    EXPECT_EQ(Coins(), 900);
}

TEST_F(Roadside, DoorsOpenForThePlayerOnlyAndCloseWhenItLeaves) {
    GameObject* door = Box("Door", {40, 0, 0}, true);
    auto* animator = door->AddComponent<Animator>();
    door->AddComponent<DoorAnim>();
    GameObject* car = TrafficCar({200, 1, 0});
    Frames();
    Put(*car, home + Vector3(40, 1, 0));
    Frames();
    EXPECT_FALSE(animator->GetBool("open"));
    Put(*car, home + Vector3(200, 1, 0));
    TruckAt({40, 0, 0});
    Frames();
    EXPECT_TRUE(animator->GetBool("open"));
    TruckAt({0, 0, 0});
    Frames();
    EXPECT_FALSE(animator->GetBool("open"));
}

TEST_F(Roadside, APoliceOfficerFallsWhenTheTruckHitsHimAndNotForTraffic) {
    auto officer = [&](const char* name, const Vector3& at) {
        GameObject* o = Box(name, at, false, Vector3(0.8f, 1.8f, 0.8f));
        auto* animator = o->AddComponent<Animator>();
        animator->states = {"Stand", "Dead"};
        animator->transitions = {{"Stand", "Dead", "isDead", 1}};
        animator->Play("Stand");
        o->AddComponent<PoliceHitDetect>();
        return animator;
    };
    Animator* hitByTruck = officer("Officer", {40, 1, 0});
    Animator* hitByCar = officer("Officer2", {-40, 1, 0});
    GameObject* car = TrafficCar({200, 1, 0});
    Frames();
    Put(*car, home + Vector3(-40, 1, 1.5f));
    TruckAt({40, 0, 0});
    Frames(6);
    EXPECT_TRUE(hitByTruck->IsInState("Dead"));
    EXPECT_TRUE(hitByCar->IsInState("Stand"));
}

TEST_F(Roadside, AKnockedPropFallsOnceAndStandsAgainFifteenSecondsAfterTheFirstHit) {
    GameObject* cone = Box("Cone", {40, 1, 0}, true, Vector3(0.6f, 1, 0.6f));
    auto* prop = cone->AddComponent<PropScript>();
    Frames();
    const Vector3 stood = cone->transform().position();
    Haptics::ClearRecorded();

    TruckAt({40, 0, 0});
    Frames();
    ASSERT_TRUE(prop->rb);
    EXPECT_FALSE(cone->GetComponent<BoxCollider>()->isTrigger);
    ASSERT_EQ(Haptics::Recorded().size(), 1u);
    EXPECT_EQ(Haptics::Recorded()[0].pattern, HapticPattern::HeavyImpact);

    // Hit again 5 s later: nothing more, and the restore keeps to the first hit.
    TruckAt({0, 0, 0});
    world.Step(5);
    const Rigidbody* body = prop->rb.Get();
    TruckAt({40, 0, 0});
    Frames();
    EXPECT_EQ(prop->rb.Get(), body);
    EXPECT_EQ(Haptics::Recorded().size(), 1u);
    TruckAt({0, 0, 0});
    world.Step(9.8);
    EXPECT_TRUE(prop->rb);
    world.Step(0.3);
    EXPECT_FALSE(prop->rb);
    EXPECT_FALSE(cone->GetComponent<Rigidbody>());
    EXPECT_LT(math::Distance(cone->transform().position(), stood), 1e-3f);
    EXPECT_TRUE(cone->GetComponent<BoxCollider>()->isTrigger);

    // Standing again, it can be knocked again.
    TruckAt({40, 0, 0});
    Frames();
    EXPECT_TRUE(prop->rb);
    EXPECT_EQ(Haptics::Recorded().size(), 2u);
}

TEST_F(Roadside, APathSoundPointMovesTheRouteOnAndHidesItself) {
    MapPointsController* points = MapPointsController::Instance();
    ASSERT_NE(points, nullptr);
    const int before = points->currentIndex;
    GameObject* sound = Box("PathSound", {40, 0, 0}, true);
    sound->tag = "PathSound";
    sound->AddComponent<PlayPathSound>();
    Frames();
    TruckAt({40, 0, 0});
    Frames();
    EXPECT_FALSE(sound->activeSelf());
    EXPECT_EQ(points->currentIndex, before + 1);
}

// A person with a path of three waypoints, switched on as the food approach does.
struct Walker {
    TestWorld world;
    GameObject* person = GameObject::Create("Beggar");
    Animator* animator = person->AddComponent<Animator>();
    MoveBeggar* walker = nullptr;
    GameObject* path = GameObject::Create("Path");

    explicit Walker(std::vector<Vector3> points) {
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* p = GameObject::Create("Waypoint" + std::to_string(i));
            p->transform().SetParent(&path->transform(), false);
            p->transform().localPosition = points[i];
        }
        walker = person->AddComponent<MoveBeggar>();
        walker->SetEnabled(false);
        walker->waypoints = path;
    }
};

TEST(MoveBeggar, WalksThePathOnceAndStopsAtTheLastWaypoint) {
    Walker w({{0, 0, 5}, {5, 0, 5}, {5, 0, 10}});
    w.world.Step(0.5);
    EXPECT_EQ(w.person->transform().position(), Vector3(0));  // waits for the food approach
    w.walker->SetEnabled(true);
    w.world.Step(0.1);
    EXPECT_TRUE(w.animator->GetBool("walk"));
    // 10 units a second: past the first point after 0.4 s of walking, turning to face the second.
    w.world.Step(0.5);
    EXPECT_GT(w.person->transform().position().x, 0.5f);
    EXPECT_EQ(w.walker->counter, 1);
    w.world.Step(2);
    const Vector3 stop = w.person->transform().position();
    EXPECT_LT(math::Distance(stop, Vector3(5, 0, 10)), 1.0f);
    EXPECT_FALSE(w.animator->GetBool("walk"));
    EXPECT_FALSE(w.walker->enabled());
    w.world.Step(1);
    EXPECT_EQ(w.person->transform().position(), stop);
}

TEST(MoveBeggar, APathWithoutWaypointsLeavesThePersonStandingWithAnError) {
    Walker w({});
    LogCapture log;
    w.walker->SetEnabled(true);
    w.world.Step(0.5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Beggar\": waypoints \"Path\" has no children"));
    EXPECT_FALSE(w.walker->enabled());
    EXPECT_EQ(w.person->transform().position(), Vector3(0));
}

TEST(GrassRemover, ListsGrassPlacedTwiceAndDestroysItWhenAsked) {
    TestWorld world;
    auto grass = [](const char* name, float scale) {
        GameObject* g = GameObject::Create(name);
        g->transform().localScale = Vector3(scale, 1, 1);
        return Ref<GameObject>(g);
    };
    Ref<GameObject> small = grass("Grass_01", 0.5f), full = grass("Grass_02", 1.0f), rock = grass("Rock", 0.2f);
    auto* remover = GameObject::Create("Tools")->AddComponent<GrassRemover>();
    remover->doRun = true;
    world.Step(0.05);
    ASSERT_EQ(remover->grassObjectsWithDuplication.size(), 1u);
    EXPECT_EQ(remover->grassObjectsWithDuplication[0].Get(), small.Get());
    EXPECT_FALSE(remover->doRun);
    remover->doRun = remover->doDestroy = true;
    remover->doClear = false;
    world.Step(0.05);
    EXPECT_FALSE(small);
    EXPECT_TRUE(full);
    EXPECT_TRUE(rock);
}

}  // namespace
