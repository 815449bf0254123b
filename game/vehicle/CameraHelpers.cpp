/*
 * Small camera components driven once per frame: one circles the level's vehicle, one hovers above
 * it, and one copies a field of view between two cameras. The first two take the vehicle from
 * GameManager and do nothing while there is none.
 */
#include "game/vehicle/CameraHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/session/GameManager.h"

namespace korveld {

KORVELD_COMPONENT(SlowMoCamera);
KORVELD_COMPONENT(MiniMapCam);
KORVELD_COMPONENT(UpdateSecondCameraFov);
KORVELD_COMPONENT(SetEnvSpecs);

void SlowMoCamera::Start() {
    if (GameManager* level = GameManager::Instance()) target = level->vehicleObj;
}

void SlowMoCamera::Update() {
    if (!target) return;
    Vector3 centre = target->transform().position();
    Quaternion turn = math::AngleAxis(speed * Time::deltaTime(), Vector3(0, 1, 0));
    // Only the offset from the target is turned, about the vertical axis, so height and distance
    // are kept. LookAt follows because the facing depends on the new position.
    transform().SetPosition(centre + turn * (transform().position() - centre));
    transform().LookAt(centre);
}

void MiniMapCam::Start() {
    GameManager* level = GameManager::Instance();
    if (level && level->isEnvironmentLoaded && level->vehicleObj) player = level->vehicleObj;
}

void MiniMapCam::Update() {
    GameManager* level = GameManager::Instance();
    if (!level || !level->isEnvironmentLoaded) return;
    if (player) {
        pos = player->transform().position() + Vector3(0, kHeight, 0);
        transform().SetPosition(pos);
    } else if (level->vehicleObj) {
        // Covers a vehicle that was not ready at Start; the camera begins to follow it on the next
        // Update.
        player = level->vehicleObj;
    }
}

void UpdateSecondCameraFov::Update() {
    if (_cameraToCopyFOVFrom && _cameraToUpdate) _cameraToUpdate->fieldOfView = _cameraToCopyFOVFrom->fieldOfView;
}

}  // namespace korveld
