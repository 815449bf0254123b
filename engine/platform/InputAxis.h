// The game controller's analogue axes as the game reads them: the left
// stick's sideways travel (Steer, -1 full left to 1 full right) and the two
// triggers (Throttle and Brake, 0 let go to 1 pulled in). Recordings name them.
#pragma once

#include "engine/core/FieldIO.h"

namespace korveld {

enum class InputAxis { None, Steer, Throttle, Brake, Count };
KORVELD_ENUM_NAMES(InputAxis, {InputAxis::None, "None"}, {InputAxis::Steer, "Steer"}, {InputAxis::Throttle, "Throttle"},
                   {InputAxis::Brake, "Brake"})

// The least and most an axis can read: the stick goes both ways, a trigger one.
inline float AxisMin(InputAxis axis) { return axis == InputAxis::Steer ? -1.0f : 0.0f; }
inline float AxisMax(InputAxis) { return 1.0f; }

}  // namespace korveld
