/*
 * Each physics step this keeps the wheel rig built and tuned, then brakes the wheels according to
 * whether a hitch has claimed the trailer.
 */
#include "engine/vehicle/Trailer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleWheel.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(Trailer);

void Trailer::OnDisable() { rig_.Detach(); }

void Trailer::FixedUpdate() {
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    if (!rb) return;
    rig_.groundMask = uint32_t(groundLayers);
    if (!rig_.Ensure(*rb)) return;
    rig_.SetHeld(rb->isKinematic);
    if (rb->isKinematic) return;
    // Keeps Bullet from putting the body to sleep when it comes to rest; the state is forced only
    // when it differs.
    if (btRigidBody* native = rb->NativeBody(); native && native->getActivationState() != DISABLE_DEACTIVATION)
        native->forceActivationState(DISABLE_DEACTIVATION);
    rig_.ApplyTuning(rb->mass);
    const float dt = Time::fixedDeltaTime();
    const bool parked = !isConnected();
    float holding = 0.0f;
    for (int i = 0; i < rig_.wheelCount(); ++i) {
        const VehicleWheel* w = rig_.wheel(i);
        if (!w) continue;
        float force = 0.0f;
        // Hitched, a brake of 0.5 gives 3500 N a wheel by default; unhitched, brake is ignored and
        // each braked wheel gets 20000 N, so four pass 80000 N to HoldStill.
        if (w->brake) force = parked ? parkingBrakeForce : std::clamp(brake, 0.0f, 1.0f) * maxBrakeForce;
        rig_.SetEngineForce(i, 0.0f);
        rig_.SetBrakeForce(i, force, dt);
        rig_.SetSteering(i, 0.0f);
        holding += force;
    }
    if (parked) HoldStill(*rb, rig_, holding, dt);
}

void Trailer::Update() { rig_.UpdateWheels(true); }

}  // namespace korveld
