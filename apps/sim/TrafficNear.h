// korveld-sim play --trace: the traffic near the player's vehicle while it is
// at rest, so a jam can be read from the trace: each traffic car within the
// radius with its position, heading, speed, driver state (braking, held by a
// phase, blocked), its seconds towards the stuck check and its lane nodes,
// and the pedestrians.
#pragma once

#include "engine/base/Math.h"

#include <string>

namespace korveld {

// The active traffic within `radius` metres of `at` (ground distance), each
// as " [...]"; "" when there is none.
std::string TrafficNear(const Vector3& at, float radius);

}  // namespace korveld
