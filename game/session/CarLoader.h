// One car to be driven onto the car carrier. When it enters its deck volume
// (tagged "LoaderParking") it settles onto its place on the deck and hands
// the player the next car; the second car fills the roof and the last car the
// bottom deck, and each of those ends in a camera flight and the level
// controller's next deck button.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Animator.h"

namespace korveld {

class CarLoader : public Component {
public:
    Ref<GameObject> finalPos;      // the car's place on the deck
    Ref<GameObject> nextVehicle;   // the next car, hidden until this one is parked
    Ref<GameObject> nextCollider;  // the next car's deck volume, hidden until then
    Ref<Animator> trailerAnimator;
    bool isLastCar = false;
    bool isSecondCar = false;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    Sequence ParkCar();

    static void Describe(ComponentType<CarLoader>& t);

private:
    bool parking_ = false;
};

}  // namespace korveld
