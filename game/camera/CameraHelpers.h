// Small camera components: an orbit around the driven vehicle, the minimap
// camera 20 units above it, and a camera that copies another's field of view.
// The driven vehicle comes from CameraTarget.
#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

namespace korveld {

class SlowMoCamera : public Component {
public:
    Ref<GameObject> target;
    float speed = 10;  // degrees per second
    void Start() override;
    void Update() override;
    static void Describe(ComponentType<SlowMoCamera>& t) {
        t.Field("target", &SlowMoCamera::target).Field("speed", &SlowMoCamera::speed);
    }
};

// Follows the driven vehicle only while the level's world is loaded; the
// first vehicle it follows is kept.
class MiniMapCam : public Component {
public:
    Ref<GameObject> player;  // followed once set, never changed
    Vector3 pos{0, 0, 0};
    void Start() override;
    void Update() override;
    static constexpr float kHeight = 20;
};

class UpdateSecondCameraFov : public Component {
public:
    Ref<Camera> _cameraToCopyFOVFrom, _cameraToUpdate;
    void Update() override;
    static void Describe(ComponentType<UpdateSecondCameraFov>& t) {
        t.Field("_cameraToCopyFOVFrom", &UpdateSecondCameraFov::_cameraToCopyFOVFrom)
            .Field("_cameraToUpdate", &UpdateSecondCameraFov::_cameraToUpdate);
    }
};

// An empty component kept for scenes that carry it.
class SetEnvSpecs : public Component {};

}  // namespace korveld
