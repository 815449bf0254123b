/*
 * Parks a car on the carrier and passes play on. Touching the tagged volume starts ParkCar, which
 * glides the car onto finalPos and then either hands over to the next vehicle or flies the camera
 * and reports to the GameManager. A second car that is not also the last does both, flight first.
 */
#include "game/session/CarLoader.h"

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/FollowCamera.h"
#include "game/camera/CameraFly.h"
#include "game/session/GameManager.h"
#include "game/session/StaticObjects.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(CarLoader);

void CarLoader::Describe(ComponentType<CarLoader>& t) {
    t.Field("finalPos", &CarLoader::finalPos)
        .Field("nextVehicle", &CarLoader::nextVehicle)
        .Field("nextCollider", &CarLoader::nextCollider)
        .Field("trailerAnimator", &CarLoader::trailerAnimator)
        .Field("isLastCar", &CarLoader::isLastCar)
        .Field("isSecondCar", &CarLoader::isSecondCar);
}

// The second car announces itself when it first appears, before it is driven.
void CarLoader::Awake() {
    if (!isSecondCar) return;
    if (GameManager* gm = GameManager::Instance()) gm->ShowMessagePanel("NICE! ONLY TWO MORE TO GO");
}

void CarLoader::OnTriggerEnter(Collider& other) {
    // parking_ is not reset, so one car starts a single parking sequence however many volumes it
    // touches.
    if (other.gameObject().tag != StaticObjects::LoaderParkingTag || parking_) return;
    other.gameObject().SetActive(false);
    parking_ = true;
    StartSequence(ParkCar());
}

Sequence CarLoader::ParkCar() {
    if (!finalPos) {
        Log::Error("CarLoader.finalPos of \"" + gameObject().name + "\" is not set: the car cannot be parked");
        co_return;
    }
    Transform& car = transform();
    // As a child of finalPos the car's goal is local zero and identity, which the loop below aims
    // at, and it moves along with the deck.
    car.SetParent(&finalPos->transform(), true);
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        body->SetVelocity(Vector3(0));
        // Once kinematic, the body no longer works against the transform writes below.
        body->isKinematic = true;
    }
    // Settle: 1% further toward the deck place each frame, exactly on it after about 100 frames.
    for (float t = 0; t < 1; t += 0.01f) {
        const float k = std::clamp(t, 0.0f, 1.0f);
        // Each step covers the share k of what is left, not of the whole way, so the shares
        // compound: about 57% of the distance remains after k = 0.1 and under 1% after k = 0.3.
        car.localPosition = math::Lerp(car.localPosition, Vector3(0), k);
        car.localRotation = glm::slerp(Quaternion(car.localRotation), math::Identity(), k);
        co_await NextFrame();
    }
    co_await StaticObjects::waitOneSecond();
    auto flight = [] {
        // The manager is looked up at each use, since the level may end during the waits.
        GameManager* gm = GameManager::Instance();
        if (!gm) return;
        if (gm->followCamera) gm->followCamera->SetEnabled(false);
        if (gm->cameraFly) gm->cameraFly->SetEnabled(true);
    };
    if (isSecondCar) {
        flight();
        for (int i = 0; i < 3; ++i) co_await StaticObjects::waitOneSecond();
        if (GameManager* gm = GameManager::Instance()) gm->SecondCarParked();
    }
    // Not an else: the second car comes through here after its flight and still hands over.
    if (!isLastCar) {
        if (nextVehicle) nextVehicle->SetActive(true);
        if (nextCollider) nextCollider->SetActive(true);
        if (GameManager* gm = GameManager::Instance()) {
            if (gm->followCamera) gm->followCamera->SetTarget(nextVehicle.Get());
            // The manager's camera target and its distance loop read vehicleObj, so this moves
            // both to the next car.
            gm->vehicleObj = nextVehicle;
        }
        co_return;
    }
    flight();
    for (int i = 0; i < 3; ++i) co_await StaticObjects::waitOneSecond();
    if (GameManager* gm = GameManager::Instance()) gm->LastCarParked();
}

}  // namespace korveld
