#include "game/vehicle/M_CarController.h"

namespace korveld {

KORVELD_COMPONENT(M_CarController);

void M_CarController::Describe(ComponentType<M_CarController>& t) {
    t.Field("forklifterBox", &M_CarController::forklifterBox)
        .Field("forklifterCar", &M_CarController::forklifterCar)
        .Field("cameraOccluder", &M_CarController::cameraOccluder)
        .Field("containerObj", &M_CarController::containerObj)
        .Field("bricksObj", &M_CarController::bricksObj)
        .Field("burningCarObj", &M_CarController::burningCarObj)
        .Field("foodBox", &M_CarController::foodBox)
        .Field("trailer", &M_CarController::trailer)
        .Field("oilTankerTrailer", &M_CarController::oilTankerTrailer)
        .Field("loaderTrailer", &M_CarController::loaderTrailer)
        .Field("transportTrailer", &M_CarController::transportTrailer)
        .Field("woodenTrailer", &M_CarController::woodenTrailer)
        .Field("foodTrailer", &M_CarController::foodTrailer)
        .Field("waterStreamPS", &M_CarController::waterStreamPS)
        .Field("camAnimObj", &M_CarController::camAnimObj)
        .Field("arrow", &M_CarController::arrow)
        .Field("lifterObj", &M_CarController::lifterObj)
        .Field("lifterUpPos", &M_CarController::lifterUpPos)
        .Field("lifterDownPos", &M_CarController::lifterDownPos)
        .Field("maxHealth", &M_CarController::maxHealth)
        .Field("tyres", &M_CarController::tyres)
        .Operation("Reset", &M_CarController::Reset)
        .Operation("TrailerConnected", &M_CarController::TrailerConnected);
}

void M_CarController::Reset() {
    Rigidbody* body = rb ? rb.Get() : gameObject().GetComponent<Rigidbody>();
    if (body) body->SetVelocity(Vector3(0));
    if (trailer) {
        if (auto* trailerBody = trailer->GetComponent<Rigidbody>()) trailerBody->SetVelocity(Vector3(0));
        trailer->transform().SetPosition(transform().TransformPoint(trailerStartPos));
        trailer->transform().SetRotation(transform().rotation());
    }
    Vector3 e = transform().eulerAngles();
    transform().SetRotation(math::Euler(0, e.y, 0));
    transform().SetPosition(transform().position() + Vector3(0, 2, 0));
}

void M_CarController::TrailerConnected() {
    if (arrow) arrow->SetActive(false);
    if (cameraOccluder) cameraOccluder->SetActive(true);
    if (trailer) trailer->SetActive(true);
}

}  // namespace korveld
