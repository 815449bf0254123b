// Trailer: a towed body rolling on its VehicleWheel children (the same
// raycast vehicle as CarController, with no drive or steering). Unhitched,
// its brakes hold it where it stands; hitched, it rolls free and brakes with
// the truck (TrailerHitch passes the truck's braking on).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/vehicle/WheelRig.h"

namespace korveld {

class TrailerHitch;

class Trailer : public Component {
public:
    float maxBrakeForce = 7000.0f;       // N at each braked wheel when the truck brakes fully
    float parkingBrakeForce = 20000.0f;  // N at each braked wheel while unhitched
    int groundLayers = -1;               // mask of the layers the wheels stand on; -1 all

    // Set by the hitch every step: the truck's braking, 0..1.
    float brake = 0.0f;

    bool isConnected() const { return hitch_ != nullptr; }
    TrailerHitch* hitch() const { return hitch_; }
    int wheelsOnGround() const { return rig_.WheelsOnGround(); }
    void RebuildWheels() { rig_.Rebuild(); }

    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(ComponentType<Trailer>& t) {
        t.Field("maxBrakeForce", &Trailer::maxBrakeForce)
            .Field("parkingBrakeForce", &Trailer::parkingBrakeForce)
            .Field("groundLayers", &Trailer::groundLayers)
            .Operation("RebuildWheels", &Trailer::RebuildWheels);
    }

    Trailer() : rig_(*this) {}

private:
    friend class TrailerHitch;
    WheelRig rig_;
    TrailerHitch* hitch_ = nullptr;  // set and cleared by the hitch
};

}  // namespace korveld
