// DriverSensing: the traffic drivers' sensor rays of a frame, answered in one
// pass. A driver whose tick is due joins in its Update and adds its six rays
// to the frame's RayBatch; after LateUpdate (this system's LateFrame) the
// batch is answered in grid-cell order and each driver runs its tick on its
// own answers, in the order the drivers joined. Traffic moves in the fixed
// step, before Update, so the answers are those the rays had in the
// driver's Update (only a placement in between, which the pass sees, can
// differ); the outputs are ready before the next fixed step, as they were.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/RayBatch.h"

#include <vector>

namespace korveld {

class AIVehicle;

class DriverSensing : public WorldSystem {
public:
    ProfileSection profileSection() const override { return ProfileSection::Scripts; }
    // The driver ticks in this frame's pass (one gone, switched off or placed
    // afresh by then does not).
    void Join(AIVehicle& driver);
    void LateFrame() override;

    // Rays of the ticks run since the world began (six a tick), for the figures.
    uint64_t raysCast() const { return raysCast_; }

private:
    struct Due {
        Ref<AIVehicle> driver;
        size_t firstRay;  // its kRayCount rays in batch_ start here
    };
    std::vector<Due> due_;
    RayBatch batch_;
    uint64_t raysCast_ = 0;
};

}  // namespace korveld
