/*
 * Connects a component's fields and calls to its body in the physics world, and reads the
 * constraint flags from JSON. Enabling and disabling hand the component to the PhysicsSystem and
 * take it back. A write to a watched field only lists the component there. Calls that need the
 * body first go through Ready, which has the system bring this one body up to date and yields the
 * world, or null when there is no body. On null, queries answer with zero, false or the
 * transform's pose, and changes are dropped without a message.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/base/Log.h"
#include "engine/base/WorldBounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include <string>

namespace korveld {

KORVELD_COMPONENT(Rigidbody);

namespace {

const std::pair<const char*, uint8_t> kConstraintNames[] = {
    {"None", FreezeNone},
    {"FreezePositionX", FreezePositionX},
    {"FreezePositionY", FreezePositionY},
    {"FreezePositionZ", FreezePositionZ},
    {"FreezeRotationX", FreezeRotationX},
    {"FreezeRotationY", FreezeRotationY},
    {"FreezeRotationZ", FreezeRotationZ},
    {"FreezePosition", FreezePosition},
    {"FreezeRotation", FreezeRotation},
    {"FreezeAll", FreezePosition | FreezeRotation},
};

// Matches the whole name, case included. On failure `out` keeps its value, so the caller must test
// the result.
bool ConstraintByName(const std::string& name, uint8_t& out) {
    for (auto& [n, v] : kConstraintNames)
        if (name == n) {
            out = v;
            return true;
        }
    return false;
}

}  // namespace

// Accepts an integer, one name or a list of names. `out` is written only once the whole value has
// proved good, so a refused value leaves the earlier flags in place.
bool FieldIO<RigidbodyConstraints>::Read(const nlohmann::json& j, RigidbodyConstraints& out, LoadContext& ctx) {
    constexpr uint8_t kAll = FreezePosition | FreezeRotation;
    if (j.is_number_integer()) {
        // Read wide and range-checked before narrowing: 256 cast straight to uint8_t would become
        // 0 and pass as no constraint.
        const int64_t v = j.get<int64_t>();
        if (v < 0 || v > kAll) {
            ctx.Error("constraints must be 0 to " + std::to_string(kAll) + ", got " + JsonExcerpt(j));
            return false;
        }
        out.flags = uint8_t(v);
        return true;
    }
    if (j.is_string()) {
        uint8_t v = 0;
        if (!ConstraintByName(j.get<std::string>(), v)) {
            ctx.Error("unknown constraint " + JsonExcerpt(j));
            return false;
        }
        out.flags = v;
        return true;
    }
    if (j.is_array()) {
        // Gathered in a local so that a bad name late in the list leaves no half-built mask in
        // `out`. Repeated names are harmless under OR, and an empty list gives 0.
        uint8_t flags = 0;
        for (const auto& item : j) {
            uint8_t v = 0;
            if (!item.is_string() || !ConstraintByName(item.get<std::string>(), v)) {
                ctx.Error("unknown constraint " + JsonExcerpt(item));
                return false;
            }
            flags |= v;
        }
        out.flags = flags;
        return true;
    }
    ctx.Error("constraints must be a number, a name or a list of names, got " + JsonExcerpt(j));
    return false;
}

void Rigidbody::Describe(ComponentType<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass, FieldBounds{bounds::kMinMass, bounds::kMaxMass, "kg"})
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("centerOfMass", &Rigidbody::centerOfMass, FieldBounds::Magnitude(bounds::kMaxSize, "m"))
        .Operation("Sleep", &Rigidbody::Sleep)
        .Operation("WakeUp", &Rigidbody::WakeUp);
}

void Rigidbody::ValueWritten() {
    // Without a system there is nobody to tell. `written_` keeps several writes before one sync
    // from listing the body more than once.
    if (system_ && !written_) system_->Written(*this);
}

void Rigidbody::OnEnable() { WorldService<PhysicsSystem>().Enable(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsSystem* s = FindWorldService<PhysicsSystem>()) s->Disable(*this);
}

namespace {

// The world with this body's pending settings pushed, or null without a body.
PhysicsWorld* Ready(const Rigidbody& rb) {
    PhysicsSystem* s = FindWorldService<PhysicsSystem>();
    if (!s) return nullptr;
    // The cast lets const getters such as velocity() push pending settings too, so an answer
    // reflects fields written just before the call.
    s->Prepare(const_cast<Rigidbody&>(rb));
    return rb.bodyId().IsNull() ? nullptr : &s->world();
}

using bounds::Finite;

}  // namespace

bool Rigidbody::hasBody() const { return Ready(*this) != nullptr; }
// Returns the stored handle as it is, possibly null. It must not call Ready, which itself calls
// bodyId() and would recurse without end.
BodyId Rigidbody::bodyId() const { return id_; }

btRigidBody* Rigidbody::NativeBody() const {
    PhysicsWorld* w = Ready(*this);
    return w ? w->NativeBody(id_) : nullptr;
}

Vector3 Rigidbody::velocity() const {
    PhysicsWorld* w = Ready(*this);
    return w ? w->GetLinearVelocity(id_) : Vector3(0.0f);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (PhysicsWorld* w = Ready(*this)) {
        // Tested after Ready, so the warning appears only when there is a body; without one the
        // call is silently ignored.
        if (isKinematic) {
            Log::Warning("Physics: SetVelocity on kinematic \"" + gameObject().name +
                         "\" ignored: its speed comes from its moves");
            return;
        }
        w->SetLinearVelocity(id_, v);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    PhysicsWorld* w = Ready(*this);
    return w ? w->GetAngularVelocity(id_) : Vector3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    if (PhysicsWorld* w = Ready(*this)) {
        if (isKinematic) {
            Log::Warning("Physics: SetAngularVelocity on kinematic \"" + gameObject().name +
                         "\" ignored: its turn comes from its moves");
            return;
        }
        w->SetAngularVelocity(id_, v);
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    PhysicsWorld* w = Ready(*this);
    return w ? w->GetPointVelocity(id_, worldPoint) : Vector3(0.0f);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    PhysicsWorld* w = Ready(*this);
    if (!w || isKinematic) return;
    if (!Finite(force)) {
        Log::Error("Physics: AddForce on \"" + gameObject().name + "\": the force must be finite");
        return;
    }
    switch (mode) {
        case ForceMode::Force: w->AddForce(id_, force); break;
        // The world takes newtons, so the mass is multiplied in: 3 m/s^2 on 2 kg is passed as 6 N.
        // The mass comes from the world, not the field, because the world may have clamped it.
        case ForceMode::Acceleration: w->AddForce(id_, force * w->GetMass(id_)); break;
        case ForceMode::Impulse: w->AddImpulse(id_, force); break;
        // The impulse divides by mass again: 3 m/s on 2 kg is 6 N s, which changes the speed by 3
        // m/s.
        case ForceMode::VelocityChange: w->AddImpulse(id_, force * w->GetMass(id_)); break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    // Turned by the transform's rotation, not the body's. AddForce does the finite and kinematic
    // checks.
    AddForce(transform().rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    PhysicsWorld* w = Ready(*this);
    if (!w || isKinematic) return;
    if (!Finite(torque)) {
        Log::Error("Physics: AddTorque on \"" + gameObject().name + "\": the torque must be finite");
        return;
    }
    btRigidBody* rb = w->NativeBody(id_);
    const btVector3 t(torque.x, torque.y, torque.z);
    switch (mode) {
        case ForceMode::Force: w->AddTorque(id_, torque); return;
        case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
        // Added to the turn rate at once: 10 rad/s^2 with a 0.02 s step adds 0.2 rad/s.
        // setAngularVelocity does not apply the angular factor, so it is multiplied in here, and
        // an axis whose factor is 0 gains nothing.
        case ForceMode::Acceleration:
            // Whatever the inertia: the turn rate gains torque * dt over the step.
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor() * Time::fixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
            break;
    }
    // The native calls above do not wake a sleeping body, which would otherwise ignore its new
    // turn rate. Force has already returned.
    rb->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    PhysicsWorld* w = Ready(*this);
    if (!w || isKinematic) return;
    if (!Finite(force) || !Finite(worldPoint)) {
        Log::Error("Physics: AddForceAtPosition on \"" + gameObject().name + "\": force and point must be finite");
        return;
    }
    switch (mode) {
        case ForceMode::Force: w->AddForceAtPosition(id_, force, worldPoint); break;
        // Mass cancels for the straight-line motion only; the spin from an off-centre point still
        // depends on the inertia.
        case ForceMode::Acceleration: w->AddForceAtPosition(id_, force * w->GetMass(id_), worldPoint); break;
        case ForceMode::Impulse: w->AddImpulseAtPosition(id_, force, worldPoint); break;
        case ForceMode::VelocityChange: w->AddImpulseAtPosition(id_, force * w->GetMass(id_), worldPoint); break;
    }
}

void Rigidbody::MovePosition(const Vector3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const Quaternion& q) { transform().SetRotation(q); }

void Rigidbody::Sleep() {
    PhysicsWorld* w = Ready(*this);
    if (!w || isKinematic) return;
    // Speeds are cleared first, or the body would resume its old motion on waking. The state is
    // forced last because Bullet's ordinary setter will not replace a state that disables
    // deactivation.
    w->SetLinearVelocity(id_, Vector3(0.0f));
    w->SetAngularVelocity(id_, Vector3(0.0f));
    w->NativeBody(id_)->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = Ready(*this)) w->WakeUp(id_);
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* w = Ready(*this);
    return w && w->IsSleeping(id_);
}

Vector3 Rigidbody::position() const {
    PhysicsWorld* w = Ready(*this);
    return w ? w->GetPosition(id_) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    PhysicsWorld* w = Ready(*this);
    return w ? w->GetRotation(id_) : transform().rotation();
}

// The offset is rotated but not scaled: a body at (1, 0, 0) turned 90 degrees about y, with centre
// (0, 0, 1), gives (2, 0, 0).
Vector3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass; }

}  // namespace korveld
