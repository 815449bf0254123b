// The game's own component on a player vehicle: the loads and trailers it can
// show, its intro camera rig, its arrow and forks, its health, and the
// triggers and hurdles it meets, which it hands to the level it drives in
// (TruckLevel). Driving itself belongs to the vehicle package (CarController).
//
// Rules callers rely on: health only falls, at most one hit point per 3 s of
// game time; missionTarget only rises; isParked is set once; the trailer is
// chosen at the first activation and shown then or when hitching ends.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/TruckLevel.h"

#include <vector>

namespace korveld {

class M_CarController : public Component {
public:
    Ref<GameObject> forklifterBox, forklifterCar, cameraOccluder, containerObj, bricksObj, burningCarObj, foodBox;
    Ref<GameObject> trailer;  // the resource's trailer, replaced at the start by the level's trailer type
    Ref<GameObject> oilTankerTrailer, loaderTrailer, transportTrailer, woodenTrailer, foodTrailer;
    Ref<GameObject> waterStreamPS;
    Ref<GameObject> camAnimObj;  // camera rig of the first-run welcome tour
    Ref<GameObject> arrow;
    Ref<GameObject> lifterObj, lifterUpPos, lifterDownPos;  // the forks and their two end points
    SequenceHandle parkingSequence;
    bool isParked = false;
    Vector3 trailerStartPos{0, 0, 0};  // the trailer's place relative to the truck
    Ref<GameObject> trailerLookAt;
    int health = 0;
    int maxHealth = 3;
    int missionTarget = 0;
    Ref<Rigidbody> rb;
    bool canCollideHurdle = true;
    Ref<GameObject> arrowLookat;
    std::vector<Ref<GameObject>> tyres;

    // The level this truck drives in; set by the level when it creates the truck.
    Ref<TruckLevel> level;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Stops the truck (and its trailer), puts the trailer back behind it,
    // levels the truck to its heading and lifts it by 2 units.
    void Reset();
    // Arrow off, camera occluder and the truck's own trailer on (hitched).
    void TrailerConnected();
    // Turns the wheels for about 3 s (150 steps of 3 degrees, 0.02 s apart).
    Sequence RotateTyres();
    // Hurdle hits count again after 3 s.
    Sequence EnableHurdleCollision();

    // Shows the chosen trailer and joins it at the hitch; records where it
    // sits relative to the truck when that is not known yet.
    void ShowTrailer();
    // Makes the trailer's body kinematic and puts it straight behind the truck.
    void ResetTrailer();
    // The truck's body and the trailer's, moved by physics again (false) or held (true).
    void SetKinematic(bool truckHeld, bool trailerHeld);

    // The approach sequences, started by the level on the matching trigger.
    Sequence ParkingSequence() { return Approach(TruckApproach::Parking); }
    Sequence ParkingCareerSequence() { return Approach(TruckApproach::ParkingCareer); }
    Sequence CraneParkingSequence() { return Approach(TruckApproach::CraneParking); }
    Sequence FuelParkingSequence() { return Approach(TruckApproach::FuelParking); }
    Sequence CheckPointParkingSequence() { return Approach(TruckApproach::CheckPointParking); }
    Sequence WoodenParkingSequence() { return Approach(TruckApproach::WoodenParking); }
    Sequence LifterUpSequence() { return Approach(TruckApproach::LifterUp); }
    Sequence LifterDownSequence() { return Approach(TruckApproach::LifterDown); }
    Sequence FireExtinguishParkingSequence() { return Approach(TruckApproach::FireExtinguishParking); }
    Sequence FoodParkingSequence() { return Approach(TruckApproach::FoodParking); }
    Sequence RefuelTankerSequence() { return Approach(TruckApproach::RefuelTanker); }

    Rigidbody* Body();

    static void Describe(ComponentType<M_CarController>& t);

private:
    Sequence Approach(TruckApproach approach);
    void StartRotateTyres() { StartSequence(RotateTyres()); }
    bool trailerPlaceKnown_ = false;
};

}  // namespace korveld
