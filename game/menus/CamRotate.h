// The showroom camera: the rig eases after a turntable pivot; dragging the
// pointer turns the pivot (a fifth of a degree per pixel), and while nobody
// drags it turns slowly by itself at `speed` degrees per second.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace korveld {

class CamRotate : public Component {
public:
    Ref<GameObject> camObj;  // the camera rig that is turned
    Ref<GameObject> target;  // the turntable pivot
    float speed = 10;        // degrees per second of automatic turning
    Vector3 prevPos{0, 0, 0};

    void Update() override;

    static void Describe(ComponentType<CamRotate>& t) {
        t.Field("camObj", &CamRotate::camObj)
            .Field("target", &CamRotate::target)
            .Field("speed", &CamRotate::speed)
            .Field("prevPos", &CamRotate::prevPos);
    }
};

}  // namespace korveld
