// The level's description, read by the level controller, the truck, its
// approach sequences and the camera flights: the clock, the reward, the vehicle
// and trailer, the spawn and target points, and the level's own objects that
// the work sequences move, show and hide. Points are objects whose placement
// (position and rotation) is what counts.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Animator.h"
#include "game/camera/CameraAnimPositions.h"

#include <string>
#include <vector>

namespace korveld {

enum class LevelType { OpenWorld = 0, Career = 1 };
enum class City { PRAGUE = 0, MUNICH, VIENNA, BERLIN, BREMEN, FRANKFURT, FLORENCE, MILAN, VENICE };
enum class TrailerType { OilTanker = 0, Cargo, CarLoader, Loader, WoodenTrailer, TransportTrailer, FoodTruck };
enum class VehicleType { Truck = 0, Forklifter, Car };
enum class ForkLifterPickObj { Box = 0, BurningCar };
enum class CranePickObj { Container = 0, Bricks, BurningCar };

KORVELD_ENUM_NAMES(LevelType, {LevelType::OpenWorld, "OpenWorld"}, {LevelType::Career, "Career"})
KORVELD_ENUM_NAMES(City, {City::PRAGUE, "PRAGUE"}, {City::MUNICH, "MUNICH"}, {City::VIENNA, "VIENNA"},
                   {City::BERLIN, "BERLIN"}, {City::BREMEN, "BREMEN"}, {City::FRANKFURT, "FRANKFURT"},
                   {City::FLORENCE, "FLORENCE"}, {City::MILAN, "MILAN"}, {City::VENICE, "VENICE"})
KORVELD_ENUM_NAMES(TrailerType, {TrailerType::OilTanker, "OilTanker"}, {TrailerType::Cargo, "Cargo"},
                   {TrailerType::CarLoader, "CarLoader"}, {TrailerType::Loader, "Loader"},
                   {TrailerType::WoodenTrailer, "WoodenTrailer"}, {TrailerType::TransportTrailer, "TransportTrailer"},
                   {TrailerType::FoodTruck, "FoodTruck"})
KORVELD_ENUM_NAMES(VehicleType, {VehicleType::Truck, "Truck"}, {VehicleType::Forklifter, "Forklifter"},
                   {VehicleType::Car, "Car"})
KORVELD_ENUM_NAMES(ForkLifterPickObj, {ForkLifterPickObj::Box, "Box"}, {ForkLifterPickObj::BurningCar, "BurningCar"})
KORVELD_ENUM_NAMES(CranePickObj, {CranePickObj::Container, "Container"}, {CranePickObj::Bricks, "Bricks"},
                   {CranePickObj::BurningCar, "BurningCar"})

class LevelInfo : public Component {
public:
    int levelTime = 0;    // seconds on the clock at the start
    int levelReward = 0;  // coins paid on completion
    int levelTarget = 0;  // targets of a multi-target mission
    LevelType levelType = LevelType::OpenWorld;
    TrailerType trailerType = TrailerType::OilTanker;
    City startCity = City::PRAGUE;
    City endCity = City::PRAGUE;
    VehicleType startingVehicleType = VehicleType::Truck;
    ForkLifterPickObj forkLifterPickObj = ForkLifterPickObj::Box;
    CranePickObj cranePickObj = CranePickObj::Container;
    bool enableTrailerAtStart = false;
    bool showHealthBar = false;
    bool enableBricksObj = false;
    bool enableBurningCarObj = false;
    bool showMsgAtStart = false;
    std::string startingMsg;
    std::string objective;
    Ref<GameObject> startPos;
    Ref<GameObject> endPos;
    Ref<GameObject> arrowsObj;
    Ref<GameObject> pathTriggersObj;    // hidden in the saved level
    Ref<GameObject> parkingPoint;       // the bay trigger, hidden in the saved level
    Ref<GameObject> connectingAnimObj;  // hitching rig, hidden in the saved level
    Ref<GameObject> trailerPos;
    Ref<GameObject> camPos;
    std::vector<Ref<GameObject>> checkPoints;
    Ref<GameObject> cranePickupObj;
    Ref<GameObject> craneParkingPoint;
    Ref<GameObject> craneCamPos;
    Ref<GameObject> craneParkingPos;
    Ref<Animator> craneAnimator;
    Ref<GameObject> fuelNozzle;
    Ref<Animator> fuelWorkerAnimator;
    Ref<Animator> carLoaderAnimator;
    Ref<GameObject> loadingCar;
    Ref<GameObject> lifterCamPos1, lifterCamPos2;
    Ref<GameObject> vehiclePos1, vehiclePos2;
    Ref<GameObject> pickupBox;
    std::vector<Ref<GameObject>> vehiclePositions;
    std::vector<Ref<GameObject>> cameraPositions;
    std::vector<Ref<GameObject>> fireExtinguishVehicles;
    std::vector<Ref<GameObject>> beggars;
    Ref<GameObject> fuelParticle;
    std::vector<CameraAnimPositions> cameraAnimPositions;  // entry 0 is the intro flight

    // Authoring check: logs each of the three hidden-at-start objects saved shown.
    void CheckOK();
    // Authoring helper: one flight with two fresh empty points under the level root.
    void SetCamAnimReferences();

    static void Describe(ComponentType<LevelInfo>& t);
};

// A route checkpoint's trigger: shows the next one and may show a message.
class CheckPointController : public Component {
public:
    Ref<GameObject> nextCheckPoint;
    bool canShowMsg = false;
    std::string msg;
    static void Describe(ComponentType<CheckPointController>& t) {
        t.Field("nextCheckPoint", &CheckPointController::nextCheckPoint)
            .Field("canShowMsg", &CheckPointController::canShowMsg)
            .Field("msg", &CheckPointController::msg);
    }
};

// The stand-alone trailer of an Open World level.
class DummyTrailer : public Component {
public:
    std::vector<Ref<GameObject>> objectsToDisable;  // hidden when hitching begins
    static void Describe(ComponentType<DummyTrailer>& t) {
        t.Field("objectsToDisable", &DummyTrailer::objectsToDisable);
    }
};

}  // namespace korveld
