// Every mission kind, played to its end on a real authored level with the
// inputs a player has: the pedals, the tilt steering and the HUD's buttons.
#include "tests/game/session/PlayerDriver.h"

#include "engine/vehicle/FollowCamera.h"
#include "game/camera/CameraFly.h"
#include "game/data/PlayerDataKeys.h"
#include "game/vehicle/M_CarController.h"

using namespace korveld;
using korveld::testing::LevelWorld;
using korveld::testing::PlayerDriver;

namespace {


// The world must be declared before the player: members are built in order of declaration, and the
// driver is made from the world. The controller is asked for through the driver at each use.
struct Played : ::testing::Test {
    LevelWorld world;
    PlayerDriver player{world};
    GameManager& gm() { return player.gm(); }
    // Drives the route's points from `from` to `to` (inclusive) until an approach takes the truck.
    bool DriveToApproach(size_t from, size_t to, double seconds = 40) {
        std::vector<Vector3> route = player.Route();
        // The end of a range is exclusive, hence the + 1 that keeps the point at `to`:
        // DriveToApproach(0, 1) drives points 0 and 1, and (1, 1) just point 1. Both indices must
        // lie within the route.
        std::vector<Vector3> part(route.begin() + static_cast<long>(from), route.begin() + static_cast<long>(to) + 1);
        return player.Drive(
            part, [this] { return player.Frozen(); }, seconds);
    }
};

}  // namespace

// The drive ends when the approach freezes the truck, and the slide into the stop is left to the
// game. The start position is kept to show that the truck covered more than 50 units to get there.
TEST_F(Played, CareerParkingSlidesIntoTheStopAndCompletes) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 0));
    const Vector3 from = player.Vehicle()->transform().position();
    ASSERT_TRUE(DriveToApproach(0, 1));
    EXPECT_GT(math::Distance(from, player.Vehicle()->transform().position()), 50.0f);  // driven, not placed
    EXPECT_TRUE(player.Completed(8));
}

// The truck is stopped at the first route point. The fly camera then takes over from the follow
// camera for the second time, which its counter of 1 shows, and the fuel button must appear after
// that without further input.
TEST_F(Played, FuelFillsAtThePumpAndCompletes) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 2));
    ASSERT_TRUE(DriveToApproach(0, 0));
    // The slide, then the level's second flight at once, then the fixed camera and the button.
    ASSERT_TRUE(player.StepUntil([this] { return gm().cameraFly->enabled(); }, 2.5));
    EXPECT_FALSE(gm().followCamera->enabled());
    EXPECT_EQ(gm().cameraFly->counter, 1);
    ASSERT_TRUE(player.ClickWhenShown(gm().fuelButton));
    EXPECT_TRUE(LevelWorld::Shown(gm().levelInfo->fuelNozzle));
    EXPECT_TRUE(player.Completed(5));
}

// The crane buttons come one after the other, and each click is what brings on the next stage. The
// truck is held until the container is on it; once free, it is driven over points 1 and 2. This
// drive ends with the level itself and not with a freeze, since parking the load is the last task.
TEST_F(Played, CraneLoadsTheTruckWhichDrivesTheLoadToTheBay) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 3));
    ASSERT_TRUE(DriveToApproach(0, 0));
    ASSERT_TRUE(player.ClickWhenShown(gm().lowerCraneButton));
    ASSERT_TRUE(player.ClickWhenShown(gm().rotateCraneButton));
    ASSERT_TRUE(player.StepUntil([this] { return !player.Frozen(); }, 4));
    EXPECT_TRUE(LevelWorld::Shown(gm().carController->containerObj));
    const std::vector<Vector3> route = player.Route();
    ASSERT_TRUE(player.Drive(
        {route[1], route[2]}, [this] { return gm().isGameOver; }, 40));
    EXPECT_TRUE(gm().carController->isParked);
}

// Unhitching is the whole task at this stop: no second drive follows the click.
TEST_F(Played, WoodenLoadIsUnhitchedAtTheStop) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 4));
    ASSERT_TRUE(DriveToApproach(0, 0));
    ASSERT_TRUE(player.ClickWhenShown(gm().detachTrailerButton, 3));
    EXPECT_TRUE(player.Completed(3));
}

// The lifter moves while its button is held, so Hold keeps pressing until the result shows: the
// truck released after lifting, the level over after lowering. A single click would not do for
// either.
TEST_F(Played, ForkliftLiftsTheBoxHoldingTheButtonAndSetsItDownAtTheDrop) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 5));
    ASSERT_TRUE(DriveToApproach(0, 0));
    ASSERT_TRUE(player.StepUntil([this] { return LevelWorld::Shown(gm().lifterUpButton); }, 6));
    EXPECT_TRUE(LevelWorld::Shown(gm().carController->forklifterBox));
    ASSERT_TRUE(player.Hold(
        gm().lifterUpButton, [this] { return !player.Frozen(); }, 6));
    ASSERT_TRUE(DriveToApproach(1, 1));
    ASSERT_TRUE(player.StepUntil([this] { return LevelWorld::Shown(gm().lifterDownButton); }, 6));
    // Read before the box is set down, because lowering it ends the level and pays the reward.
    const int before = Data_Container::Get().Coins();
    ASSERT_TRUE(player.Hold(
        gm().lifterDownButton, [this] { return gm().isGameOver; }, 6));
    EXPECT_EQ(Data_Container::Get().Coins(), before + gm().levelInfo->levelReward);
}

TEST_F(Played, TankerIsRefuelledAtTheDepot) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 6));
    ASSERT_TRUE(DriveToApproach(0, 0));
    ASSERT_TRUE(player.ClickWhenShown(gm().refuelTankerButton));
    EXPECT_TRUE(player.Completed(11));
}

TEST_F(Played, FireAndFoodEndOnlyAfterTheirLastTarget) {
    struct Case {
        int level;
        // A pointer to the button's member lets one loop play both missions, which differ in their
        // button and in how long a job takes.
        Ref<GameObject> GameManager::*button;
        double jobSeconds;
    };
    for (Case c : {Case{7, &GameManager::fireExtinguishButton, 11}, Case{8, &GameManager::giveFoodButton, 4}}) {
        SCOPED_TRACE(c.level);
        LevelWorld w;
        PlayerDriver p(w);
        ASSERT_TRUE(p.Start(keys::kCareerMode, c.level));
        const std::vector<Vector3> route = p.Route();
        for (size_t target = 0; target < route.size(); ++target) {
            ASSERT_TRUE(p.Drive(
                {route[target]}, [&p] { return p.Frozen(); }, 30))
                << "target " << target;
            ASSERT_TRUE(p.ClickWhenShown(p.gm().*c.button, 10)) << "target " << target;
            // After every target but the last, the truck is released and missionTarget goes up by
            // one, so finishing target 0 leaves it at 1. The last target does not hand the truck
            // back but completes the level, which is checked after the loop.
            if (target + 1 < route.size()) {
                ASSERT_TRUE(p.StepUntil([&p] { return !p.Frozen(); }, c.jobSeconds)) << "target " << target;
                EXPECT_FALSE(p.gm().isGameOver);
                EXPECT_EQ(p.gm().carController->missionTarget, static_cast<int>(target) + 1);
            }
        }
        EXPECT_TRUE(p.Completed(c.jobSeconds));
    }
}

// The controlled vehicle changes during this mission: vehicleObj goes from the truck to Car0, Car1
// and Car2 in turn, and its name tells the test how far the loading has come. Two cars go on the
// upper deck and the third on the lower, each deck being opened before its cars and closed after
// them.
TEST_F(Played, CarCarrierLoadsItsThreeCarsDeckByDeck) {
    ASSERT_TRUE(player.Start(keys::kCareerMode, 9));
    ASSERT_TRUE(DriveToApproach(0, 0));
    ASSERT_TRUE(player.ClickWhenShown(gm().openLoaderTopButton, 6));
    ASSERT_TRUE(player.StepUntil([this] { return gm().vehicleObj && gm().vehicleObj->name == "Car0"; }, 4));
    EXPECT_EQ(world.TextAt(gm().messageText), "DRIVE FIRST CAR ON THE ROOF");
    // A drive is over when the car is frozen or when control has passed to another vehicle. The
    // check for an empty vehicleObj comes first, because the name can't be read without one. The
    // name is captured by value since the condition runs during the drive.
    auto driveCar = [this](int i) {
        const std::string name = "Car" + std::to_string(i);
        return player.Drive(
            {player.At("DeckVolumes/DeckVolume" + std::to_string(i))},
            [this, name] { return !gm().vehicleObj || gm().vehicleObj->name != name || player.Frozen(); }, 20, 12, 2);
    };
    ASSERT_TRUE(driveCar(0));
    ASSERT_TRUE(player.StepUntil([this] { return gm().vehicleObj->name == "Car1"; }, 4));
    EXPECT_EQ(world.TextAt(gm().messageText), "NICE! ONLY TWO MORE TO GO");
    ASSERT_TRUE(driveCar(1));
    ASSERT_TRUE(player.ClickWhenShown(gm().closeLoaderTopButton, 7));
    // Control has already passed to the third car by the time the upper deck is closed, but it
    // can't be driven until the lower deck is open and the gameplay panel is back.
    EXPECT_EQ(gm().vehicleObj->name, "Car2");
    ASSERT_TRUE(player.ClickWhenShown(gm().openLoaderBottomButton, 4));
    ASSERT_TRUE(player.StepUntil([this] { return LevelWorld::Shown(gm().gameplayPanel); }, 4));
    ASSERT_TRUE(driveCar(2));
    ASSERT_TRUE(player.ClickWhenShown(gm().closeLoaderBottomButton, 7));
    EXPECT_TRUE(player.Completed(4));
}

TEST_F(Played, OpenWorldLevelZeroEndsWhenTheTrailerIsHitched) {
    ASSERT_TRUE(player.Start(keys::kOpenWorldMode, 0));
    ASSERT_TRUE(player.Drive(
        {player.TrailerPlace()}, [this] { return LevelWorld::Shown(gm().attachTrailerButton); }, 20, 12, 1));
    // The truck must have almost stopped before the button is pressed: the drive ends as soon as
    // the button shows, while the truck may still be rolling.
    ASSERT_TRUE(player.StepUntil([this] { return gm().vehicleObj->GetComponent<CarController>()->speed() < 1; }, 3));
    ASSERT_TRUE(player.Click(gm().attachTrailerButton));
    EXPECT_TRUE(player.Completed(6));
    EXPECT_TRUE(gm().carController->trailer->activeSelf());
}

// Here hitching is the first half of the job, unlike in level 0, where it ends the level. The
// parking point appears once the trailer is on, and the level must still be running then.
TEST_F(Played, OpenWorldDeliveryHitchesThenFollowsTheCheckpointsToTheBay) {
    ASSERT_TRUE(player.Start(keys::kOpenWorldMode, 1));
    const std::vector<Vector3> route = player.Route();
    ASSERT_TRUE(player.Drive(
        {player.TrailerPlace()}, [this] { return LevelWorld::Shown(gm().attachTrailerButton); }, 20, 12, 1));
    ASSERT_TRUE(player.StepUntil([this] { return gm().vehicleObj->GetComponent<CarController>()->speed() < 1; }, 3));
    ASSERT_TRUE(player.Click(gm().attachTrailerButton));
    ASSERT_TRUE(player.StepUntil([this] { return LevelWorld::Shown(gm().levelInfo->parkingPoint); }, 6));
    EXPECT_FALSE(gm().isGameOver);
    // The whole route is driven in one go until the level ends, so the checkpoints have to be
    // passed in order with the trailer behind. isParked then tells that it ended in the bay and
    // not through a failure such as the clock.
    ASSERT_TRUE(player.Drive(
        route, [this] { return gm().isGameOver; }, 90, 45));
    EXPECT_TRUE(gm().carController->isParked);
}
