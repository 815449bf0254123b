// Rigidbody: puts its GameObject under the simulation. Its body is one
// compound of the colliders on the object and on children without a
// Rigidbody of their own; it is made when the component is enabled, removed
// when it is disabled or destroyed, and made again on re-enabling.
// Depends on PhysicsSystem, which pushes field changes and transform moves
// into the world before each step and writes dynamic poses back after it.
#pragma once

#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/WatchedValue.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

class btRigidBody;

namespace korveld {

class Collider;
class PhysicsSystem;

enum class ForceMode {
    Force,           // N, over the next step, scaled by mass
    Acceleration,    // m/s^2, over the next step, whatever the mass
    Impulse,         // N s, at once
    VelocityChange,  // m/s, at once, whatever the mass
};
KORVELD_ENUM_NAMES(ForceMode, {ForceMode::Force, "Force"}, {ForceMode::Acceleration, "Acceleration"},
                   {ForceMode::Impulse, "Impulse"}, {ForceMode::VelocityChange, "VelocityChange"})

// Axes the body may not move along or turn about, as FreezeFlags bits. In a
// file: a number, a name ("FreezeRotation", "FreezeAll", "None") or a list of names.
struct RigidbodyConstraints {
    uint8_t flags = FreezeNone;
    RigidbodyConstraints(uint8_t f = FreezeNone) : flags(f) {}
    operator uint8_t() const { return flags; }
};

template <>
struct FieldIO<RigidbodyConstraints> {
    static bool Read(const nlohmann::json& j, RigidbodyConstraints& out, LoadContext& ctx);
};

class Rigidbody : public Component {
public:
    template <class V>
    using Value = WatchedValue<V, Rigidbody>;

    // Editor values. Changes reach the world before the next step, or at
    // once when one of the operations below is called. They are watched: a
    // write lists the body with the PhysicsSystem, so bodies nobody wrote
    // cost the sync no compare of their settings.
    Value<float> mass{this, 1.0f};          // kg, > 0
    Value<float> drag{this, 0.0f};          // 1/s: speed decays as exp(-drag t)
    Value<float> angularDrag{this, 0.05f};  // 1/s, the same law for the turn rate
    Value<bool> useGravity{this, true};
    // Moved only through its transform (or MovePosition); pushes dynamic
    // bodies, is never pushed. Switching back to dynamic starts at rest.
    Value<bool> isKinematic{this, false};
    Value<RigidbodyConstraints> constraints{this, RigidbodyConstraints()};
    Value<Vector3> centerOfMass{this, Vector3(0.0f)};  // in the object's frame, unscaled

    // World velocities, m/s and rad/s; zero while there is no body.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Forces act on dynamic bodies only; on kinematic ones they do nothing.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

    // Places the transform now; a kinematic body sweeps there during the next
    // step (pushing what is in its way), a dynamic one is teleported.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The body's pose and centre of mass in the world.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;

    // For packages built on Bullet (vehicles, joints). The native body's
    // transform is at the centre of mass; it lives from bodyCreated to
    // bodyRemoved (raised before it goes).
    bool hasBody() const;
    BodyId bodyId() const;
    btRigidBody* NativeBody() const;
    Event<Rigidbody&> bodyCreated;
    Event<Rigidbody&> bodyRemoved;

    void OnEnable() final;
    void OnDisable() final;

    static void Describe(ComponentType<Rigidbody>& t);

private:
    friend class PhysicsSystem;
    template <class V, class O>
    friend class WatchedValue;
    void ValueWritten();
    // Registration state, owned by the PhysicsSystem.
    PhysicsSystem* system_ = nullptr;  // the system it is registered with, while registered
    bool written_ = false;             // listed with system_ for the next sync
    BodyId id_;
    int32_t slot_ = -1;
    bool queued_ = false;
    std::vector<Collider*> colliders_;  // registered on this body
    // As last given to the world.
    float pushedMass_ = 0.0f, pushedDrag_ = 0.0f, pushedAngularDrag_ = 0.0f;
    bool pushedGravity_ = true, pushedKinematic_ = false;
    uint8_t pushedFreeze_ = FreezeNone;
    Vector3 pushedCenterOfMass_{0.0f};
    // The transform's pose as last written or read: a difference means the
    // game moved the transform.
    Vector3 pushedScale_{1.0f};  // the transform's lossy scale its colliders were sized for
    Vector3 lastPosition_{0.0f};
    Quaternion lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 velocityBeforeStep_{0.0f};
};

}  // namespace korveld
