/*
 * Joins the truck's and the trailer's bodies with a Bullet constraint and keeps it in step with
 * what was asked for. wanted_ holds the request and joint_ the actual link: Connect sets the first
 * and tries Build, and FixedUpdate tries again while the joint is absent. DropJoint undoes the
 * link but leaves wanted_ alone, so a joint lost with a body can come back; Disconnect ends both.
 */
#include "engine/vehicle/TrailerHitch.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleMath.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Trailer.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace korveld {

KORVELD_COMPONENT(TrailerHitch);

namespace {

// Closer than this, the trailer is joined where it stands.
constexpr float kSnapTolerance = 0.01f;  // m

}  // namespace

// Defined here because the unique_ptr member needs the full constraint type, which the header only
// declares.
TrailerHitch::TrailerHitch() = default;

TrailerHitch::~TrailerHitch() { DropJoint(); }

Rigidbody* TrailerHitch::TruckBody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

Vector3 TrailerHitch::anchorWorld() const { return transform().TransformPoint(anchor); }

Vector3 TrailerHitch::connectedAnchorWorld() const {
    GameObject* t = trailer.Get();
    return t ? t->transform().TransformPoint(connectedAnchor) : Vector3(0.0f);
}

float TrailerHitch::hitchAngle() const {
    GameObject* t = trailer.Get();
    if (!t) return 0.0f;
    const float d = HeadingOf(t->transform()) - HeadingOf(transform());
    // Wraps the difference: a trailer at -170 and a truck at 170 give -340, then 200, then 20
    // degrees.
    return std::fmod(d + 540.0f, 360.0f) - 180.0f;
}

bool TrailerHitch::ConnectTrailer(GameObject* newTrailer) {
    if (newTrailer != trailer.Get()) {
        DropJoint();
        trailer = newTrailer;
    }
    return Connect();
}

bool TrailerHitch::Connect() {
    if (!trailer) {
        Log::Error("Vehicle: TrailerHitch on \"" + gameObject().name + "\": no trailer to connect");
        return false;
    }
    if (&trailer->transform() == &transform() || trailer->GetComponent<Rigidbody>() == TruckBody()) {
        Log::Error("Vehicle: TrailerHitch on \"" + gameObject().name + "\" cannot tow its own body");
        return false;
    }
    // Set before building, so FixedUpdate retries if a native body is not there yet.
    wanted_ = true;
    return Build();
}

void TrailerHitch::Disconnect() {
    wanted_ = false;
    DropJoint();
}

bool TrailerHitch::Build() {
    if (joint_) return true;
    GameObject* t = trailer.Get();
    Rigidbody* a = TruckBody();
    Rigidbody* b = t ? t->GetComponent<Rigidbody>() : nullptr;
    if (!a || !b) {
        Log::Error("Vehicle: TrailerHitch on \"" + gameObject().name + "\": " +
                   (!a ? std::string("the truck has no Rigidbody") : "trailer \"" + t->name + "\" has no Rigidbody"));
        // Dropping the request keeps FixedUpdate from logging this error at every step.
        wanted_ = false;
        return false;
    }
    btRigidBody* na = a->NativeBody();
    btRigidBody* nb = b->NativeBody();
    if (!na || !nb) return false;  // a body is disabled or inactive: joined once both are back

    const Vector3 hitch = anchorWorld();
    if (snapOnConnect && math::Distance(hitch, connectedAnchorWorld()) > kSnapTolerance) {
        // Keep the trailer's heading, stand it on the truck's up, then bring the kingpin to the hitch.
        Transform& tt = t->transform();
        const Vector3 up = transform().up();
        // Flattens the trailer's forward onto the plane across the truck's up. If it points along
        // that up, almost nothing is left and the truck's forward is used.
        Vector3 ahead = tt.forward() - up * glm::dot(tt.forward(), up);
        if (glm::length(ahead) < 1e-4f) ahead = transform().forward();
        tt.SetRotation(math::LookRotation(ahead, up));
        // Measured after the rotation, since turning the trailer moves its kingpin.
        tt.SetPosition(tt.position() + (hitch - connectedAnchorWorld()));
        // The pivots below are read from the Bullet bodies' poses, so the move has to reach
        // physics first.
        WorldService<PhysicsSystem>().SyncTransforms();
        if (!b->isKinematic) {
            // Matching the truck's speed spares the new joint a jolt when joining on the move.
            b->SetVelocity(a->velocity());
            b->SetAngularVelocity(Vector3(0.0f));
        }
    }
    // Both pivots come from the same world point, so the joint starts unstretched even when the
    // trailer was not moved and its kingpin lies elsewhere.
    const btVector3 pivotA = na->getCenterOfMassTransform().inverse() * Bt(hitch);
    const btVector3 pivotB = nb->getCenterOfMassTransform().inverse() * Bt(hitch);
    joint_ = std::make_unique<btPoint2PointConstraint>(*na, *nb, pivotA, pivotB);
    // Bullet's limit is an impulse, force times step: 50000 N over 0.02 s is 1000 N s.
    if (breakForce > 0.0f) joint_->setBreakingImpulseThreshold(breakForce * Time::fixedDeltaTime());
    world_ = &WorldService<PhysicsSystem>().world().NativeWorld();
    world_->addConstraint(joint_.get(), true);
    na->activate(true);
    nb->activate(true);

    truckBody_ = a;
    trailerBody_ = b;
    // The constraint refers to both native bodies, so losing either one drops it.
    auto drop = [this](Rigidbody&) { DropJoint(); };
    truckListener_ = a->bodyRemoved.AddListener(drop);
    trailerListener_ = b->bodyRemoved.AddListener(drop);
    trailerPart_ = t->GetComponent<Trailer>();
    if (Trailer* part = trailerPart_.Get()) part->hitch_ = this;
    return true;
}

void TrailerHitch::DropJoint() {
    // The world keeps a plain pointer to the constraint, so it is taken out before being freed.
    if (joint_ && world_) world_->removeConstraint(joint_.get());
    joint_.reset();
    if (Rigidbody* a = truckBody_.Get()) a->bodyRemoved.RemoveListener(truckListener_);
    if (Rigidbody* b = trailerBody_.Get()) b->bodyRemoved.RemoveListener(trailerListener_);
    truckBody_.Reset();
    trailerBody_.Reset();
    if (Trailer* part = trailerPart_.Get()) {
        if (part->hitch_ == this) part->hitch_ = nullptr;
        part->brake = 0.0f;
    }
    trailerPart_.Reset();
}

void TrailerHitch::Start() {
    if (connectOnStart && trailer) Connect();
}

// wanted_ survives, so the joint is built again once FixedUpdate runs after re-enabling.
void TrailerHitch::OnDisable() { DropJoint(); }

void TrailerHitch::FixedUpdate() {
    if (!wanted_) return;
    if (!trailer) {
        Disconnect();  // the trailer was destroyed
        return;
    }
    // Bullet disables an overloaded constraint but leaves it in the world, so the break is noticed
    // here; Disconnect also clears wanted_, or the next step would join them again.
    if (joint_ && !joint_->isEnabled()) {
        Log::Info("Vehicle: the hitch of \"" + gameObject().name + "\" broke under more than " +
                  std::to_string(breakForce) + " N");
        Disconnect();
        return;
    }
    if (!joint_ && !Build()) return;
    if (Trailer* part = trailerPart_.Get()) {
        const CarController* car = gameObject().GetComponentInParent<CarController>();
        part->brake = car ? car->brakeLevel() : 0.0f;
    }
}

}  // namespace korveld
