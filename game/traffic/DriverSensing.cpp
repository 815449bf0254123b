#include "game/traffic/DriverSensing.h"

#include "engine/physics/Physics.h"
#include "game/traffic/AIVehicle.h"

namespace korveld {

void DriverSensing::Join(AIVehicle& driver) {
    // The rays are made now, while the driver's data is at hand.
    due_.push_back(Due{Ref<AIVehicle>(&driver), batch_.size()});
    driver.AddSensorRays(batch_);
}

void DriverSensing::LateFrame() {
    if (due_.empty()) return;
    Physics::Raycast(batch_);
    for (const Due& due : due_) {
        AIVehicle* driver = due.driver.Get();
        // Gone, switched off or placed afresh since its tick fell due: no tick.
        if (!driver || !driver->isActiveAndEnabled() || !driver->tickDue()) continue;
        raysCast_ += AIVehicle::kRayCount;
        driver->SensedTick(batch_, due.firstRay);
    }
    due_.clear();
    batch_.Clear();
}

}  // namespace korveld
