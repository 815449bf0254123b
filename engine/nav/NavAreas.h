// Navigation area numbers and the 32-bit masks that select them: area n is
// bit n of a mask. Area 0 is not walkable, area 1 is plain walkable ground.
#pragma once

#include <cstdint>

namespace korveld {

inline constexpr int kNavAreaNotWalkable = 0;
inline constexpr int kNavAreaWalkable = 1;
inline constexpr int kNavMaxArea = 31;

inline constexpr uint32_t kNavAllAreas = 0xFFFFFFFFu;

constexpr uint32_t NavAreaBit(int area) { return 1u << static_cast<uint32_t>(area); }

}  // namespace korveld
