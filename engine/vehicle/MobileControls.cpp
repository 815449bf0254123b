#include "engine/vehicle/MobileControls.h"

#include "engine/base/Log.h"

#include <string>

namespace korveld {

void MobileControls::SetMobileController(int newScheme) {
    if (newScheme < Buttons || newScheme > SteeringWheel) {
        Log::Error("MobileControls: scheme must be 0 (buttons), 1 (tilt) or 2 (steering wheel), got " +
                   std::to_string(newScheme) + "; kept " + std::to_string(scheme));
        return;
    }
    scheme = newScheme;
}

}  // namespace korveld
