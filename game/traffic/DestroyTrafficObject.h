// The despawner on every traffic vehicle and pedestrian: twice a second it
// checks whether its object is farther than areaRadiusToDisableTraffic from
// the player and its body is seen by no camera, and if so returns the object
// to its pool by deactivating it and lowering the live count.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"

namespace korveld {

class DestroyTrafficObject : public Component {
public:
    Ref<GameObject> myRoot;               // the object to deactivate: the template's root
    Ref<Renderer> myBody;                 // the body whose visibility is tested
    bool human = false, vehicle = false;  // which live count a return lowers
    float recheckWaitTime = 0.5f;         // seconds between checks
    float waitTime = 0;
    bool doDebug = false;

    void Update() override;
    // Returns this object to its pool; nothing when it is already idle.
    void DisableVehicle();

    static void Describe(ComponentType<DestroyTrafficObject>& t);
};

}  // namespace korveld
