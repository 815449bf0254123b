/*
 * Keeps the chosen steering scheme and the latest accelerometer reading in one service of the
 * current world, so the static calls all share the same values. PlayerCarInput polls them each
 * frame.
 */
#include "engine/vehicle/MobileControls.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

#include <string>

namespace korveld {
namespace {
struct MobileControlsState : Service {
    int scheme = MobileControls::Buttons;
    Vector3 acceleration{0.0f, 0.0f, -1.0f};  // lying flat, screen up
};
MobileControlsState& State() { return WorldService<MobileControlsState>(); }
}  // namespace

int MobileControls::scheme() { return State().scheme; }

void MobileControls::SetMobileController(int newScheme) {
    // The scheme values run from 0 to 2 without gaps, so two comparisons refuse any other int,
    // such as -1 or 3.
    if (newScheme < Buttons || newScheme > SteeringWheel) {
        Log::Error("MobileControls: scheme must be 0 (buttons), 1 (tilt) or 2 (steering wheel), got " +
                   std::to_string(newScheme) + "; kept " + std::to_string(State().scheme));
        return;
    }
    State().scheme = newScheme;
}

Vector3 MobileControls::acceleration() { return State().acceleration; }
void MobileControls::SetAcceleration(const Vector3& g) { State().acceleration = g; }

}  // namespace korveld
