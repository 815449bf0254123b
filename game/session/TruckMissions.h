// What the player's truck means to the level: the level controller's side of
// TruckLevel. It prepares the truck for the mission (loads, trailer, arrow),
// turns the triggers the truck enters into calls of the level controller or
// into the truck's approach sequences, counts hurdle hits against the health
// bar, and runs the approaches themselves: the parking bay's bar, and the
// slide onto an exact stop, the camera flight and the job's button of every
// other mission trigger. It lives on the level controller's object and goes
// with it.
//
// Index: [Truck] [Triggers] [Approaches]
#pragma once

#include "engine/core/Registry.h"
#include "game/vehicle/M_CarController.h"
#include "game/vehicle/TruckLevel.h"

namespace korveld {

class GameManager;
class LevelInfo;

class TruckMissions : public TruckLevel {
public:
    void TruckStarted(M_CarController& truck) override;
    void TriggerEntered(M_CarController& truck, Collider& trigger) override;
    void TriggerLeft(M_CarController& truck, Collider& trigger) override;
    void HurdleHit(M_CarController& truck) override;
    bool IsHurdle(const GameObject& other) const override;
    Sequence Approach(M_CarController& truck, TruckApproach approach) override;
    void TruckUpdate(M_CarController& truck) override;

    // Slides a transform onto a point: each frame it blends 1% further from
    // where it is toward the point, so it moves quickly at first and sits
    // exactly on the point after about 100 frames.
    static Sequence Slide(Ref<GameObject> mover, Ref<GameObject> point);

    static void Describe(ComponentType<TruckMissions>&) {}

private:
    GameManager* Manager() const;
    void AdvanceRouteMarker() const;

    Sequence ParkingBay(Ref<M_CarController> truck);
    Sequence SlideApproach(Ref<M_CarController> truck, TruckApproach approach);
};

}  // namespace korveld
