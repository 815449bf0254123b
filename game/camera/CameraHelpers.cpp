/*
 * Places two cameras by the driven vehicle and copies the field of view of one camera to another.
 * The orbit asks CameraTarget for its vehicle once, in Start, whereas the minimap keeps asking in
 * Update until it has one. Without a vehicle or a camera to work on, the updates change nothing.
 */
#include "game/camera/CameraHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/camera/CameraTarget.h"

namespace korveld {

KORVELD_COMPONENT(SlowMoCamera);
KORVELD_COMPONENT(MiniMapCam);
KORVELD_COMPONENT(UpdateSecondCameraFov);
KORVELD_COMPONENT(SetEnvSpecs);

void SlowMoCamera::Start() {
    if (CameraTarget* level = CameraTarget::Instance()) target = level->DrivenVehicle();
}

void SlowMoCamera::Update() {
    if (!target) return;
    Vector3 centre = target->transform().position();
    Quaternion turn = math::AngleAxis(speed * Time::deltaTime(), Vector3(0, 1, 0));
    // Turning the offset about the vertical axis keeps height and distance; at 10 degrees per
    // second a full circle takes 36 seconds.
    transform().SetPosition(centre + turn * (transform().position() - centre));
    transform().LookAt(centre);
}

void MiniMapCam::Start() {
    CameraTarget* level = CameraTarget::Instance();
    if (level && level->WorldLoaded())
        if (GameObject* vehicle = level->DrivenVehicle()) player = vehicle;
}

void MiniMapCam::Update() {
    CameraTarget* level = CameraTarget::Instance();
    if (!level || !level->WorldLoaded()) return;
    if (player) {
        pos = player->transform().position() + Vector3(0, kHeight, 0);
        transform().SetPosition(pos);
    } else if (GameObject* vehicle = level->DrivenVehicle()) {
        player = vehicle;
    }
}

void UpdateSecondCameraFov::Update() {
    if (_cameraToCopyFOVFrom && _cameraToUpdate) _cameraToUpdate->fieldOfView = _cameraToCopyFOVFrom->fieldOfView;
}

}  // namespace korveld
