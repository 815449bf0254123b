// The game's own component on a player vehicle: the loads and trailers it can
// show, its intro camera rig, its arrow and forks, and its health. Driving
// itself belongs to the vehicle package (CarController).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"

#include <vector>

namespace korveld {

class M_CarController : public Component {
public:
    Ref<GameObject> forklifterBox, forklifterCar, cameraOccluder, containerObj, bricksObj, burningCarObj, foodBox;
    Ref<GameObject> trailer;
    Ref<GameObject> oilTankerTrailer, loaderTrailer, transportTrailer, woodenTrailer, foodTrailer;
    Ref<GameObject> waterStreamPS;
    Ref<GameObject> camAnimObj;  // camera rig of the first-run welcome tour
    Ref<GameObject> arrow;
    Ref<GameObject> lifterObj, lifterUpPos, lifterDownPos;
    SequenceHandle parkingSequence;
    bool isParked = false;
    Vector3 trailerStartPos{0, 0, 0};
    Ref<GameObject> trailerLookAt;
    int health = 0;
    int maxHealth = 3;
    int missionTarget = 0;
    Ref<Rigidbody> rb;
    bool canCollideHurdle = true;
    Ref<GameObject> arrowLookat;
    std::vector<Ref<GameObject>> tyres;

    // Stops the truck (and its trailer), puts the trailer back behind it,
    // levels the truck to its heading and lifts it by 2 units.
    void Reset();
    // Arrow off, camera occluder and the truck's own trailer on.
    void TrailerConnected();

    static void Describe(ComponentType<M_CarController>& t);
};

}  // namespace korveld
