// DriverSensing: the traffic drivers' sensor rays of a frame, answered in one
// pass. A driver whose tick is due joins the frame's list in its Update; after
// LateUpdate (this system's LateFrame) every listed driver adds its six rays
// to one RayBatch, the batch is answered in grid-cell order, and each driver
// runs its tick on its own answers, in the order the drivers joined. Nothing
// moves between a driver's Update and the pass, so the answers are the ones
// the driver's own rays would have had in its Update; the outputs are ready
// before the next fixed step, as they were.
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

    // Rays answered since the world began (six a tick), for the figures.
    uint64_t raysCast() const { return raysCast_; }

private:
    std::vector<Ref<AIVehicle>> due_;
    std::vector<AIVehicle*> ticking_;
    RayBatch batch_;
    uint64_t raysCast_ = 0;
};

}  // namespace korveld
