// The truck's hurdles, the parking bay, the work buttons' timings and the
// intro's fallback, each on a real authored level.
#include "tests/game/session/PlayerDriver.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/camera/CameraFly.h"
#include "game/data/PlayerDataKeys.h"
#include "game/session/StaticObjects.h"
#include "game/vehicle/M_CarController.h"

using namespace korveld;
using korveld::testing::LevelWorld;
using korveld::testing::PlayerDriver;

namespace {


// The world is declared before the player because PlayerDriver keeps a reference to it, and
// members are built in this order and destroyed in reverse. Both accessors look the manager up on
// each call, so they are of use only once a level has started.
struct Truck : ::testing::Test {
    LevelWorld world;
    PlayerDriver player{world};
    GameManager& gm() { return player.gm(); }
    M_CarController& truck() { return *gm().carController; }
    // A trigger volume with a tag, as levels place them.
    Collider& Volume(const char* tag) {
        // The tests pass this collider straight to the truck's trigger handlers instead of driving
        // into it. It carries a tag and a collider and no other component.
        GameObject* o = GameObject::Create(std::string(tag) + "Volume");
        o->tag = tag;
        auto* c = o->AddComponent<BoxCollider>();
        c->isTrigger = true;
        return *c;
    }
    // Gives back the game time that passed, not whether `done` came true: a wait that runs out
    // returns about `limit`. Callers therefore pick a limit well clear of the time they expect,
    // such as 5 for a wait of 3 s. `done` is asked before each frame, so a condition that already
    // holds gives 0.
    double SecondsUntil(const std::function<bool()>& done, double limit, double frame = 1.0 / 60) {
        const double start = Time::time();
        for (int i = 0; i < limit / frame && !done(); ++i) world.Frame(frame);
        return Time::time() - start;
    }
};

}  // namespace

TEST_F(Truck, HurdlesCostOneHitPointPerThreeSecondsAndTheLastFailsTheLevel) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 1));
    GameObject* hurdle = GameObject::Create("Hurdle");
    hurdle->tag = StaticObjects::HurdleTag;
    GameObject* wall = GameObject::Create("Wall");
    Collision hit;
    struct Step {
        double after;  // seconds since the last hit
        GameObject* what;
        int health;
        bool over;
    };
    // Three hit points: a wall never counts, a hit within 3 s of a counted one is ignored.
    for (Step s : {Step{0, hurdle, 2, false}, Step{0, wall, 2, false}, Step{2.5, hurdle, 2, false},
                   Step{0.6, hurdle, 1, false}, Step{3.1, hurdle, 0, true}}) {
        // Each wait runs from the row before, counted or not. The hit at 2.5 s is ignored, and the
        // next, 0.6 s later, is 3.1 s after the last counted one and costs a point. An ignored hit
        // therefore must not restart the 3 s window, or health would still be 2 there.
        world.Step(s.after);
        hit.gameObject = s.what;
        truck().OnCollisionEnter(hit);
        EXPECT_EQ(truck().health, s.health) << s.after;
        EXPECT_NEAR(gm().healthBar->fillAmount(), s.health / 3.0f, 1e-5f);
        EXPECT_EQ(gm().isGameOver, s.over) << s.after;
    }
    // The level is over at the last hit itself, but the panel is looked for only after a further
    // 1.1 s.
    world.Step(1.1);
    EXPECT_TRUE(LevelWorld::Shown(gm().missionFailPanel));
}

TEST_F(Truck, TheParkingBayRunsOneSequenceRestartsFromEmptyAndEndsOnce) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 3));
    Collider& bay = Volume(StaticObjects::ParkingPointTag);
    Image& bar = *gm().parkingFillBar;
    truck().OnTriggerEnter(bay);
    truck().OnTriggerEnter(bay);  // a second entry starts nothing more
    // Twelve frames at 0.05 each make 0.6. Two sequences running at once would have added 1.2, a
    // full bar, so the check below tells them apart while allowing one step either way.
    for (int i = 0; i < 12; ++i) world.Frame(1.0 / 60);
    EXPECT_NEAR(bar.fillAmount(), 0.6f, 0.051f);  // one step of 0.05 a frame, not two
    truck().OnTriggerExit(bay);
    EXPECT_EQ(bar.fillAmount(), 0.0f);
    EXPECT_FALSE(bar.gameObject().activeInHierarchy());  // the bar goes with its frame
    EXPECT_FALSE(truck().parkingSequence);
    truck().OnTriggerEnter(bay);
    // Ten frames from empty give about 0.5. Had the bar carried on from the earlier 0.6, it would
    // be full by now. The twelve frames after that bring the total to 22, past the 20 needed to
    // fill it.
    for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60);
    EXPECT_LT(bar.fillAmount(), 0.6f);  // from empty again
    for (int i = 0; i < 12; ++i) world.Frame(1.0 / 60);
    EXPECT_TRUE(truck().isParked);
    EXPECT_TRUE(gm().isGameOver);
    truck().OnTriggerExit(bay);
    truck().OnTriggerEnter(bay);
    EXPECT_FALSE(truck().parkingSequence);  // parked: the bay does nothing more
}

TEST_F(Truck, TheLiftMovesOnlyWhileHeldAndCarriesOnFromWhereItStopped) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 5));
    truck().Body()->isKinematic = true;  // as the pick-up approach leaves it
    world.Frame(1.0 / 60);
    Transform& forks = truck().lifterObj->transform();
    const float down = forks.position().y;
    // No pick-up approach has run here, so the button is switched on by hand before it is pressed.
    gm().lifterUpButton->SetActive(true);
    auto* button = gm().lifterUpButton->GetComponent<Button>();
    button->Press();
    world.Step(2.0);
    button->Release();
    const float halfway = forks.position().y;
    EXPECT_NEAR(halfway - down, 1.0f, 0.05f);  // 0.5 units a second
    world.Step(1.0);
    EXPECT_NEAR(forks.position().y, halfway, 1e-4f);
    // The second press must start from `halfway`: at 0.5 units a second its 2 s add no more than
    // about one unit, enough only if the first unit was kept. There is no release afterwards,
    // since the button hides itself on arrival.
    button->Press();
    world.Step(2.0);
    EXPECT_NEAR(math::Distance(forks.position(), truck().lifterUpPos->transform().position()), 0, 1e-3f);
    EXPECT_FALSE(LevelWorld::Shown(gm().lifterUpButton));  // arrived: the button goes
    EXPECT_TRUE(LevelWorld::Shown(gm().gameplayPanel));
}

TEST_F(Truck, FuelTakesThreeSecondsAndAFireAboutEightWhateverTheFrameRate) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 2));
    gm().FillFuel();
    EXPECT_NEAR(SecondsUntil([&] { return gm().isGameOver; }, 5), 3.0, 0.1);
    // Each frame rate gets a world and driver of its own, so the loop must step `w` and read `g`,
    // not the fixture's `world` and `gm()`. A fill counted in frames would take twice as long at
    // 30 frames a second as at 60 and miss the 9 s for one of them.
    for (double frame : {1.0 / 60, 1.0 / 30}) {
        LevelWorld w;
        PlayerDriver p(w);
        ASSERT_TRUE(p.Start(keys::kCareerMode, 7));
        GameManager& g = p.gm();
        g.FireExtinguish();
        const double start = Time::time();
        for (int i = 0; i < 12 / frame && g.carController->missionTarget == 0; ++i) w.Frame(frame);
        EXPECT_NEAR(Time::time() - start, 9.0, 0.3) << frame;  // 8 s of filling, then 1 s
        EXPECT_FALSE(g.isGameOver);                            // the second fire is still to come
        EXPECT_TRUE(LevelWorld::Shown(g.levelInfo->checkPoints[1]));
        EXPECT_FALSE(LevelWorld::Shown(g.levelInfo->fireExtinguishVehicles[0]));
    }
}

TEST_F(Truck, AnApproachWithNoFlightLeftStillShowsItsButton) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 2));
    gm().cameraFly->flights.resize(1);  // only the intro
    truck().OnTriggerEnter(Volume(StaticObjects::FuelParkingTag));
    // 100 frames at 60 a second are 1.67 s, and 3 s more make 4.67 s. The limit of 8 s is far
    // enough off that a button that never shows fails the check.
    EXPECT_NEAR(SecondsUntil([&] { return LevelWorld::Shown(gm().fuelButton); }, 8), 100 / 60.0 + 3, 0.1);
}

TEST_F(Truck, TheWoodenLoadsUnhitchButtonComesTheFrameAfterTheSlide) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 4));
    truck().OnTriggerEnter(Volume(StaticObjects::WoodenParkingTag));
    // The cap of 200 frames ends the loop if the button never comes, and the upper bound below
    // then fails.
    int frames = 0;
    while (!LevelWorld::Shown(gm().detachTrailerButton) && frames < 200) {
        world.Frame(1.0 / 60);
        ++frames;
    }
    // About 100 frames of sliding (the blend steps of 0.01 add up to just under 1 after 100), then the button.
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 101);
    // The comparison has no tolerance, so a truck left a hair short of the end point by a blend
    // that stops just under 1 would fail here.
    EXPECT_EQ(truck().transform().position(), gm().levelInfo->endPos->transform().position());
}

TEST_F(Truck, AnIntroWithoutFlightPointsStillOffersTheEngine) {
    world.store().SetInt(keys::Tutorial.name, 1);
    ASSERT_TRUE(world.StartLevel(keys::kCareerMode, 0));
    ASSERT_TRUE(world.WaitForLayout());
    // Capturing starts after the layout, so the single error expected below can come only from the
    // intro with its end point removed.
    LogCapture log;
    gm().levelInfo->cameraAnimPositions[0].endPos = nullptr;
    // The flights are assigned again after the change so that the camera flies the list with the
    // missing point.
    gm().cameraFly->flights = gm().levelInfo->cameraAnimPositions;
    world.Step(4.1);
    EXPECT_TRUE(LevelWorld::Shown(gm().startEngineButton));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CareerLevel1"));
}

TEST_F(Truck, ResettingPutsATrailerHitchedLaterBackWhereItHangsBehindTheTruck) {
    ASSERT_TRUE(player.Start(0, 0));
    M_CarController& t = truck();
    ASSERT_TRUE(t.trailer);
    // The hanging place is read before hitching, while the trailer still has its authored local
    // position. After the reset it is turned into a world position through the truck's transform
    // at that moment, so the check holds wherever the reset puts the truck.
    const Vector3 authored = t.trailer->transform().localPosition;
    t.TrailerConnected();
    world.Step(0.5);
    world.Step(3.0);
    gm().ResetCar();
    EXPECT_NEAR(math::Distance(t.trailer->transform().position(), t.transform().TransformPoint(authored)), 0, 1e-3f);
    // With an authored offset of zero, a trailer dropped on the truck's own origin would pass the
    // check above.
    EXPECT_NE(authored, Vector3(0));
}

TEST_F(Truck, ACheckpointWithoutItsControllerStillSoundsAndMovesTheRouteOn) {
    ASSERT_TRUE(player.Start(0, 1));
    auto* points = gm().levelInfo->gameObject().GetComponentInChildren<MapPointsController>(true);
    ASSERT_NE(points, nullptr);
    const int before = points->currentIndex;
    // The volume has no checkpoint controller on it, which is the case under test.
    Collider& checkpoint = Volume(StaticObjects::CheckPointTag);
    truck().OnTriggerEnter(checkpoint);
    EXPECT_FALSE(checkpoint.gameObject().activeSelf());
    EXPECT_EQ(points->currentIndex, before + 1);
}

TEST_F(Truck, HitchingOpenWorldLevelZeroCompletesFiveSecondsAfterThePress) {
    ASSERT_TRUE(player.Start(0, 0));
    // Showing the button by hand skips the drive to the trailer, so the 5 s are counted from the
    // press alone.
    gm().attachTrailerButton->SetActive(true);
    ASSERT_TRUE(player.Click(gm().attachTrailerButton));
    EXPECT_FALSE(LevelWorld::Shown(gm().gameplayPanel));
    EXPECT_NEAR(SecondsUntil([&] { return gm().isGameOver; }, 8), 5.0, 0.05);
    // The truck's own trailer takes the place of the separate one that stood waiting, so exactly
    // one of the two may be active.
    EXPECT_TRUE(truck().trailer->activeSelf());
    EXPECT_FALSE(gm().trailerObj->activeSelf());
    EXPECT_EQ(truck().transform().parent(), nullptr);  // off the rig again
}
