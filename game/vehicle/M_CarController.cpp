/*
 * Turns engine events on the truck into calls on the level it drives in, and moves the truck and
 * its trailer as one rig. Start takes the body and health before reporting to the level;
 * afterwards updates, triggers and counted hurdle hits go to it, and approach sequences come back
 * from it. ShowTrailer, Reset and ResetTrailer share trailerStartPos, the offset at which the
 * trailer is put back. Most paths test for a missing level, trailer or body first, so a partly
 * equipped truck still runs.
 */
#include "game/vehicle/M_CarController.h"

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/TrailerHitch.h"
#include "game/vehicle/StressReceiver.h"

namespace korveld {

KORVELD_COMPONENT(M_CarController);

namespace {
// The co_return makes this a coroutine that ends without waiting, so Approach has a Sequence to
// return when there is no level.
Sequence Nothing() { co_return; }
}  // namespace

// The operation named "RotateTyres" is bound to StartRotateTyres, because calling RotateTyres
// itself only yields a Sequence that still has to be started.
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
        .Operation("TrailerConnected", &M_CarController::TrailerConnected)
        .Operation("RotateTyres", &M_CarController::StartRotateTyres);
}

// Looks the body up on first use and keeps it, so Reset and SetKinematic also work before Start
// has run. Null when the object has no Rigidbody.
Rigidbody* M_CarController::Body() {
    if (!rb) rb = gameObject().GetComponent<Rigidbody>();
    return rb.Get();
}

void M_CarController::Start() {
    rb = gameObject().GetComponent<Rigidbody>();
    // Filled before the level is told, so TruckStarted already sees full health.
    health = maxHealth;
    if (level) level->TruckStarted(*this);
}

void M_CarController::Update() {
    // The level goes first: a trailerLookAt it changes in TruckUpdate is followed by the arrow in
    // the same frame.
    if (level) level->TruckUpdate(*this);
    if (arrow && trailerLookAt) arrow->transform().LookAt(trailerLookAt->transform().position());
}

void M_CarController::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !level || !level->IsHurdle(*collision.gameObject)) return;
    if (!canCollideHurdle) return;
    // Cleared at the first counted hit, so scraping along a hurdle costs one point. With health 3,
    // hits at 0 s, 1 s and 4 s leave 2, 2 and 1.
    canCollideHurdle = false;
    // Lowered before HurdleHit, which lets the level judge the hit by the health that remains.
    --health;
    if (StressReceiver* shake = StressReceiver::instance()) shake->InduceStress(0.75f);
    level->HurdleHit(*this);
    StartSequence(EnableHurdleCollision());
}

Sequence M_CarController::EnableHurdleCollision() {
    co_await Seconds(1);
    co_await Seconds(1);
    co_await Seconds(1);
    // This ends the pause begun in OnCollisionEnter; without it no later hurdle hit would count.
    canCollideHurdle = true;
}

void M_CarController::OnTriggerEnter(Collider& other) {
    if (level) level->TriggerEntered(*this, other);
}

void M_CarController::OnTriggerExit(Collider& other) {
    if (level) level->TriggerLeft(*this, other);
}

// A plain function, not a coroutine: it hands on the level's own sequence, and a missing level is
// logged at the call rather than when the sequence first runs.
Sequence M_CarController::Approach(TruckApproach approach) {
    if (level) return level->Approach(*this, approach);
    Log::Error("truck \"" + gameObject().name + "\" has no level: its approach sequences do nothing");
    return Nothing();
}

void M_CarController::ShowTrailer() {
    if (!trailer) return;
    // Measured once, before hitching. localPosition is relative to the truck only while the
    // trailer is its child; otherwise trailerStartPos keeps its value, and the flag still stops
    // later calls from measuring.
    if (!trailerPlaceKnown_) {
        // A trailer first shown when hitching ends takes the place it was
        // authored at behind the truck, so a later reset puts it there too.
        if (trailer->transform().parent() == &transform()) trailerStartPos = trailer->transform().localPosition;
        trailerPlaceKnown_ = true;
    }
    trailer->SetActive(true);
    if (auto* hitch = gameObject().GetComponent<TrailerHitch>()) {
        // Connects only when the hitch holds another trailer or none, so showing a trailer that is
        // already joined leaves the connection alone.
        if (hitch->trailer != trailer || !hitch->isConnected()) hitch->ConnectTrailer(trailer.Get());
    }
}

void M_CarController::Reset() {
    // A body held by an approach has no speed of its own to stop.
    if (Rigidbody* body = Body(); body && !body->isKinematic) body->SetVelocity(Vector3(0));
    if (trailer) {
        if (auto* trailerBody = trailer->GetComponent<Rigidbody>(); trailerBody && !trailerBody->isKinematic)
            trailerBody->SetVelocity(Vector3(0));
        // trailerStartPos is in the truck's space. With an offset of (0, 0, -6), an unrotated,
        // unscaled truck at (10, 0, 20) puts the trailer at (10, 0, 14).
        trailer->transform().SetPosition(transform().TransformPoint(trailerStartPos));
        trailer->transform().SetRotation(transform().rotation());
    }
    Vector3 e = transform().eulerAngles();
    // Only the heading survives: angles of (10, 90, 40) become (0, 90, 0), which sets a tipped
    // truck upright.
    transform().SetRotation(math::Euler(0, e.y, 0));
    transform().SetPosition(transform().position() + Vector3(0, 2, 0));
}

void M_CarController::ResetTrailer() {
    if (!trailer) return;
    if (auto* trailerBody = trailer->GetComponent<Rigidbody>()) {
        // The speed is cleared before the body is made kinematic, since a held body is skipped
        // here. Unlike Reset, this leaves the trailer held until SetKinematic releases it.
        if (!trailerBody->isKinematic) trailerBody->SetVelocity(Vector3(0));
        trailerBody->isKinematic = true;
    }
    trailer->transform().SetPosition(transform().TransformPoint(trailerStartPos));
    trailer->transform().SetRotation(transform().rotation());
}

// The two flags are independent, so the truck can be held while the trailer moves. Without a
// trailer the second one has no effect.
void M_CarController::SetKinematic(bool truckHeld, bool trailerHeld) {
    if (Rigidbody* body = Body()) body->isKinematic = truckHeld;
    if (trailer)
        if (auto* trailerBody = trailer->GetComponent<Rigidbody>()) trailerBody->isKinematic = trailerHeld;
}

void M_CarController::TrailerConnected() {
    if (arrow) arrow->SetActive(false);
    if (cameraOccluder) cameraOccluder->SetActive(true);
    ShowTrailer();
}

Sequence M_CarController::RotateTyres() {
    // The steps add up to 450 degrees, one and a quarter turns of each wheel.
    for (int i = 0; i < 150; ++i) {
        for (const Ref<GameObject>& tyre : tyres)
            if (tyre) tyre->transform().Rotate(Vector3(-3, 0, 0));
        co_await Seconds(0.02);
    }
}

}  // namespace korveld
