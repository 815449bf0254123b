// What the player's truck asks of the level it drives in. The truck knows its
// own parts (loads, trailers, forks, health); what a trigger, a hurdle or a
// debug key means for the mission belongs to the level, which sits above the
// vehicle folder and registers itself on the truck when it creates it
// (M_CarController::level). A truck with no level only drives.
#pragma once

#include "engine/core/Component.h"

namespace korveld {

class Collider;
class GameObject;
class M_CarController;

// The truck's approach sequences, by the trigger that starts them.
enum class TruckApproach {
    Parking,                // the parking bay: fill the bar while inside
    ParkingCareer,          // slide to the end stop, flight, complete
    CraneParking,           // slide under the crane, crane camera
    FuelParking,            // slide to the pump, nozzle and fill button
    CheckPointParking,      // the car carrier's stop
    WoodenParking,          // slide, unhitch button
    LifterUp,               // forklift pick-up stop
    LifterDown,             // forklift drop stop
    FireExtinguishParking,  // the current fire's stop
    FoodParking,            // the current person's stop
    RefuelTanker,           // the tanker's stop
};

class TruckLevel : public Component {
public:
    // The truck's first activation, after it has taken its body and health.
    virtual void TruckStarted(M_CarController& truck) = 0;
    virtual void TriggerEntered(M_CarController& truck, Collider& trigger) = 0;
    virtual void TriggerLeft(M_CarController& truck, Collider& trigger) = 0;
    // A hurdle hit that counts (the truck has already taken the hit point).
    virtual void HurdleHit(M_CarController& truck) = 0;
    // Whether the object the truck touched is a hurdle.
    virtual bool IsHurdle(const GameObject& other) const = 0;
    // The approach sequence itself, run on the truck.
    virtual Sequence Approach(M_CarController& truck, TruckApproach approach) = 0;
    // Once a frame: the level-testing keys.
    virtual void TruckUpdate(M_CarController& truck) = 0;
};

}  // namespace korveld
