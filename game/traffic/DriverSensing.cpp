#include "game/traffic/DriverSensing.h"

#include "engine/physics/Physics.h"
#include "game/traffic/AIVehicle.h"

namespace korveld {

void DriverSensing::Join(AIVehicle& driver) { due_.emplace_back(&driver); }

void DriverSensing::LateFrame() {
    if (due_.empty()) return;
    batch_.Clear();
    ticking_.clear();
    for (const Ref<AIVehicle>& ref : due_) {
        AIVehicle* driver = ref.Get();
        // Gone, switched off or placed afresh since its tick fell due: no tick.
        if (!driver || !driver->isActiveAndEnabled() || !driver->tickDue()) continue;
        driver->AddSensorRays(batch_);
        ticking_.push_back(driver);
    }
    due_.clear();
    Physics::Raycast(batch_);
    raysCast_ += batch_.size();
    for (size_t i = 0; i < ticking_.size(); ++i) ticking_[i]->SensedTick(batch_, i * AIVehicle::kRayCount);
}

}  // namespace korveld
