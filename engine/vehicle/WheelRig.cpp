/*
 * Builds a Bullet raycast vehicle on a Rigidbody, feeds it steering, drive and brake values, and
 * copies the result back to the wheel components. Ensure has to succeed first: it collects the
 * wheels, records their rest poses, creates the ray caster and vehicle, tunes them and registers
 * the vehicle with the dynamics world. The world's step then runs the vehicle, which calls castRay
 * for its wheels, and UpdateWheels reads the outcome. An index into wheels_ is also Bullet's wheel
 * index, so list and vehicle are built and dropped together.
 */
#include "engine/vehicle/WheelRig.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleMath.h"
#include "engine/vehicle/VehicleWheel.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace korveld {

namespace {

Vector3 Glm(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

// Bullet's axes for the vehicle: x right, y up, z forward, as the engine's.
constexpr int kRight = 0, kUp = 1, kForward = 2;
const btVector3 kWheelDown(0, -1, 0);
// With the axle along -x, a positive steering value turns the wheel to the
// right and forward rolling raises the wheel's rotation.
const btVector3 kAxle(-1, 0, 0);
constexpr float kTurn = 6.2831853f;  // radians in a turn
constexpr float kRayLift = 0.5f;     // m above the spring's top where a wheel ray starts

// Walks the tree depth first. An inactive object, or a child with its own Rigidbody, ends the walk
// for its whole branch. The root is exempt from the Rigidbody test because it carries the chassis
// body itself.
void CollectWheels(GameObject& object, const GameObject& root, std::vector<Ref<VehicleWheel>>& out) {
    if (&object != &root && object.GetComponent<Rigidbody>()) return;  // another body's wheels
    if (!object.activeInHierarchy()) return;
    for (VehicleWheel* w : object.GetComponents<VehicleWheel>())
        if (w->enabled()) out.emplace_back(w);
    for (Transform* child : object.transform().children()) CollectWheels(child->gameObject(), root, out);
}

}  // namespace

// Wheel rays: closest solid hit that is not the chassis, on the layers the
// chassis collides with and the rig stands on, and not a body joined to the
// chassis with collisions between them turned off. They go through the
// physics world's query grid (PhysicsWorld::RaycastFromBody), which holds
// every collider, moving bodies at this step's poses included.
struct WheelRig::Raycaster final : btVehicleRaycaster {
    const PhysicsWorld* physics = nullptr;
    BodyId chassisId;
    const btRigidBody* chassis = nullptr;
    uint32_t mask = 0xFFFFFFFFu;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        // The ray starts a little above the spring's top: a wheel pressed
        // into the ground (a hard landing) still finds it and pushes back out.
        const btVector3 along = to - from;
        const btScalar length = along.length();
        if (length <= btScalar(0)) return nullptr;
        // Example: for a 0.8 m ray the search starts 0.5 m higher and runs 1.3 m. A hit at 0.9 m
        // lies 0.4 m along Bullet's own ray, a fraction of 0.5. A hit at 0.3 m lies above Bullet's
        // start and is clamped to 0.
        const btVector3 start = from - along / length * kRayLift;
        const btBroadphaseProxy* own = chassis->getBroadphaseHandle();
        const bool hasLayers = own && own->m_collisionFilterGroup != 0;
        // Without a broadphase handle, or with an empty group, there is no filter to read and mask
        // alone decides.
        const uint32_t layers = mask & (hasLayers ? uint32_t(own->m_collisionFilterMask) : 0xFFFFFFFFu);
        auto hit = physics->RaycastFromBody(chassisId, Glm(start), Glm(along), length + kRayLift, layers);
        if (!hit) return nullptr;
        const btScalar travelled = hit->distance - kRayLift;
        result.m_hitPointInWorld = Bt(hit->point);
        result.m_hitNormalInWorld = Bt(hit->normal).normalized();
        result.m_distFraction = std::max(btScalar(0), travelled / length);
        // Bullet only asks for "something"; the wheel pushes on a fixed body.
        return this;
    }
};

WheelRig::WheelRig(Component& owner) : owner_(owner) {}

WheelRig::~WheelRig() { Detach(); }

void WheelRig::Destroy() {
    // The world holds a raw pointer to the vehicle, and the vehicle one to the ray caster, so they
    // are undone in that order. body_ and its listener stay, which lets Ensure rebuild on the same
    // body without subscribing again.
    if (vehicle_ && inWorld_ && world_) world_->removeAction(vehicle_.get());
    inWorld_ = false;
    vehicle_.reset();
    raycaster_.reset();
    wheels_.clear();
}

void WheelRig::Detach() {
    Destroy();
    if (Rigidbody* rb = body_.Get()) rb->bodyRemoved.RemoveListener(removedListener_);
    body_.Reset();
    removedListener_ = 0;
}

void WheelRig::Rebuild() { Destroy(); }

// Stores poses in the chassis's frame. A wheel without a visual shows its own object, which
// UpdateWheels moves, so measuring again at a rebuild would take a steered, compressed pose for
// the rest pose. Recorded wheels are therefore skipped; a changed visual is measured anew, but
// restPosition_ is kept.
void WheelRig::TakeRestPoses(Rigidbody& body) {
    const Transform& chassis = body.transform();
    const Quaternion inverse = glm::inverse(chassis.rotation());
    const Vector3 origin = chassis.position();
    for (auto& ref : wheels_) {
        VehicleWheel* w = ref.Get();
        GameObject* shown = w->visual ? w->visual.Get() : &w->gameObject();
        if (w->restTaken_ && w->shownVisual_ == shown) continue;
        if (!w->restTaken_) w->restPosition_ = inverse * (w->transform().position() - origin);
        w->visualRestPosition_ = inverse * (shown->transform().position() - origin);
        w->visualRestRotation_ = glm::normalize(inverse * shown->transform().rotation());
        w->shownVisual_ = shown;
        w->restTaken_ = true;
    }
}

bool WheelRig::Ensure(Rigidbody& body) {
    if (body_.Get() != &body) {
        Detach();
        body_ = &body;
        removedListener_ = body.bodyRemoved.AddListener([this](Rigidbody&) { Destroy(); });
    }
    if (vehicle_) return true;
    btRigidBody* native = body.NativeBody();
    if (!native) return false;
    wheels_.clear();
    CollectWheels(body.gameObject(), body.gameObject(), wheels_);
    if (wheels_.empty()) {
        // Repeated calls without wheels warn once; finding wheels arms the warning again.
        if (!reported_) {
            Log::Warning("Vehicle: \"" + owner_.gameObject().name + "\" (" + owner_.TypeName() +
                         ") has no enabled VehicleWheel below its Rigidbody; it rolls on its colliders only");
            reported_ = true;
        }
        return false;
    }
    reported_ = false;
    TakeRestPoses(body);

    PhysicsWorld& physics = WorldService<PhysicsSystem>().world();
    world_ = &physics.NativeWorld();
    raycaster_ = std::make_unique<Raycaster>();
    raycaster_->physics = &physics;
    raycaster_->chassisId = body.bodyId();
    raycaster_->chassis = native;
    raycaster_->mask = groundMask;
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, native, raycaster_.get());
    vehicle_->setCoordinateSystem(kRight, kUp, kForward);
    for (auto& ref : wheels_) {
        VehicleWheel* w = ref.Get();
        const float rest = std::max(0.01f, w->suspensionDistance);
        const float radius = std::max(0.05f, w->radius);
        if (rest != w->suspensionDistance || radius != w->radius) {
            Log::Warning("Vehicle: wheel \"" + w->gameObject().name + "\" needs a radius of at least 0.05 m and a " +
                         "suspension distance of at least 0.01 m; using " + std::to_string(radius) + " and " +
                         std::to_string(rest));
        }
        // Connection points are in the frame of the centre of mass.
        const Vector3 hardPoint = w->restPosition_ + Vector3(0.0f, rest, 0.0f) - body.centerOfMass;
        btWheelInfo& info = vehicle_->addWheel(Bt(hardPoint), kWheelDown, kAxle, rest, radius, tuning, w->steer);
        // Bullet takes this limit in centimetres and applies it both ways: a 0.3 m spring gets 30
        // and can range from 0 to 0.6 m.
        info.m_maxSuspensionTravelCm = rest * 100.0f;
    }
    ApplyTuning(body.mass);
    if (!held_) {
        world_->addAction(vehicle_.get());
        inWorld_ = true;
    }
    return true;
}

// held_ is stored even when no vehicle exists, so that Ensure can honour it later. inWorld_ keeps
// the action from being added or removed twice.
void WheelRig::SetHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    if (!vehicle_ || !world_) return;
    if (held && inWorld_) {
        world_->removeAction(vehicle_.get());
        inWorld_ = false;
    } else if (!held && !inWorld_) {
        ResetWheels();
        world_->addAction(vehicle_.get());
        inWorld_ = true;
    }
}

void WheelRig::ApplyTuning(float chassisMass) {
    // The negated test refuses a NaN mass as well as zero and negative ones, since the mass is a
    // divisor below.
    if (!vehicle_ || !(chassisMass > 0.0f)) return;
    raycaster_->mask = groundMask;
    for (int i = 0; i < wheelCount(); ++i) {
        VehicleWheel* w = wheel(i);
        if (!w) continue;
        btWheelInfo& info = vehicle_->getWheelInfo(i);
        // Bullet's spring and damper act per kilogram of chassis.
        info.m_suspensionStiffness = std::max(0.0f, w->suspensionSpring) / chassisMass;
        // Example: on a 1500 kg chassis a spring of 30000 becomes 20 and a damper of 3000 becomes
        // 2, so a changed mass needs a new call.
        info.m_wheelsDampingCompression = std::max(0.0f, w->suspensionDamper) / chassisMass;
        info.m_wheelsDampingRelaxation = info.m_wheelsDampingCompression;
        info.m_frictionSlip = std::max(0.0f, w->friction);
        info.m_rollInfluence = std::clamp(w->rollInfluence, 0.0f, 1.0f);
        // Room for a hard landing: four times the whole weight on one wheel.
        info.m_maxSuspensionForce = chassisMass * 9.81f * 4.0f;
    }
}

void WheelRig::ResetWheels() {
    if (!vehicle_) return;
    vehicle_->resetSuspension();
    for (int i = 0; i < wheelCount(); ++i) {
        btWheelInfo& info = vehicle_->getWheelInfo(i);
        info.m_deltaRotation = 0.0f;
        info.m_engineForce = 0.0f;
        info.m_brake = 0.0f;
        info.m_suspensionRelativeVelocity = 0.0f;
    }
}

void WheelRig::SetSteering(int i, float degrees) {
    if (vehicle_) vehicle_->setSteeringValue(degrees * math::kDeg2Rad, i);
}

void WheelRig::SetEngineForce(int i, float newtons) {
    if (vehicle_) vehicle_->applyEngineForce(newtons, i);
}

void WheelRig::SetBrakeForce(int i, float newtons, float dt) {
    // Force times step length gives the impulse: 3000 N over 0.02 s is 60 N s, so dt must match
    // the physics step.
    if (vehicle_) vehicle_->setBrake(std::max(0.0f, newtons) * dt, i);
}

int WheelRig::WheelsOnGround() const {
    // Out of the world nothing refreshes the contact flags, and the last ones would still count as
    // ground.
    if (!vehicle_ || !inWorld_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
    return n;
}

Vector3 WheelRig::GroundNormal() const {
    Vector3 sum(0.0f);
    if (vehicle_ && inWorld_) {
        for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
            const btWheelInfo& info = vehicle_->getWheelInfo(i);
            if (info.m_raycastInfo.m_isInContact) sum += Glm(info.m_raycastInfo.m_contactNormalWS);
        }
    }
    // The sum is zero without contacts and can cancel out with opposed normals; both cases fall
    // back to up.
    const float length = glm::length(sum);
    return length > 1e-6f ? sum / length : Vector3(0.0f, 1.0f, 0.0f);
}

void WheelRig::UpdateWheels(bool moveVisuals) {
    Rigidbody* body = body_.Get();
    if (!vehicle_ || !body) return;
    const Transform& chassis = body->transform();
    const Vector3 origin = chassis.position();
    const Quaternion turn = chassis.rotation();
    const float dt = Time::fixedDeltaTime();
    for (int i = 0; i < wheelCount(); ++i) {
        VehicleWheel* w = wheel(i);
        if (!w) continue;
        const btWheelInfo& info = vehicle_->getWheelInfo(i);
        w->grounded_ = inWorld_ && info.m_raycastInfo.m_isInContact;
        w->steerAngle_ = info.m_steering * math::kRad2Deg;
        // fmod keeps the sign of its input, so -30 degrees comes out as -30 and is moved to 330.
        w->spinAngle_ = std::fmod(info.m_rotation * math::kRad2Deg, 360.0f);
        if (w->spinAngle_ < 0.0f) w->spinAngle_ += 360.0f;
        w->suspensionLength_ = info.m_raycastInfo.m_suspensionLength;
        // Example: 0.2 rad in a 0.02 s step is 10 rad/s, about 95.5 rpm.
        w->rpm_ = dt > 0.0f ? info.m_deltaRotation / dt * 60.0f / kTurn : 0.0f;
        if (!moveVisuals) continue;
        GameObject* shown = w->shownVisual_.Get();
        if (!shown) continue;
        // Compression lifts the wheel: a 0.3 m spring squeezed to 0.2 m raises it 0.1 m along the
        // chassis's up axis. An extended spring gives a negative travel and lowers it.
        const float travel = info.m_suspensionRestLength1 - info.m_raycastInfo.m_suspensionLength;
        const Vector3 centre = w->visualRestPosition_ + Vector3(0.0f, travel, 0.0f);
        // Applied from right to left: rest rotation, spin about the axle, then steering about up.
        // Steering has to come after the spin so that the axle turns with the wheel.
        const Quaternion local = math::AngleAxis(w->steerAngle_, Vector3(0, 1, 0)) *
                                 math::AngleAxis(w->spinAngle_, Vector3(1, 0, 0)) * w->visualRestRotation_;
        shown->transform().SetPositionAndRotation(origin + turn * centre, glm::normalize(turn * local));
    }
}

void HoldStill(Rigidbody& body, const WheelRig& rig, float capacity, float dt) {
    if (!(capacity > 0.0f) || !(dt > 0.0f) || rig.WheelsOnGround() == 0 || body.isKinematic) return;
    const Vector3 n = rig.GroundNormal();
    const Vector3 v = body.velocity();
    const Vector3 along = v - n * glm::dot(v, n);
    if (glm::length(along) > 1.0f) return;  // moving: the brakes do the work
    const Vector3 g = Physics::gravity();
    const Vector3 pull = g - n * glm::dot(g, n);
    // along / dt is the deceleration that ends the slide in one step. On flat ground, 1000 kg
    // sliding at 0.1 m/s with a dt of 0.02 takes 1000 * 0.1 / 0.02 = 5000 N.
    Vector3 force = -body.mass * (pull + along / dt);
    const float size = glm::length(force);
    // Scaling the whole vector keeps its direction, so a capped force still points against the
    // pull and the slide.
    if (size > capacity) force *= capacity / size;
    body.AddForce(force);
}

}  // namespace korveld
