// The extent of the world: the bounds that positions, sizes, scales and masses
// keep, whether read from a file (FieldBounds on a component's field, and the
// node keys of ObjectBuilder) or handed to the physics world by code.
//
// Why: floats and the solver give out far from these. A position of 2.1e9 m
// has a float resolution of 256 m; a box of 1e9 m or a mass of 1.8e19 kg
// gives inertias that overflow to infinity, and the next step turns the
// body's state into NaN, which then spreads to everything it touches.
// Within the bounds the float resolution is 6 cm at worst (at 1000 km) and
// the solver's products stay far from overflow. Our levels span about a
// kilometre, trucks weigh 4 to 12 t, and the largest scale in the content is
// 1400 (a ground plane).
#pragma once

#include <glm/glm.hpp>

#include <cmath>

namespace korveld::bounds {

inline constexpr float kMaxCoordinate = 1.0e6f;  // m: |x|, |y| and |z| of a position
// m: edge, diameter or length of one shape, and offsets within one object
// (a collider's centre, a body's centre of mass).
inline constexpr float kMaxSize = 1.0e5f;
inline constexpr float kMaxScale = 1.0e4f;  // |scale| of a transform, per axis
inline constexpr float kMinMass = 1.0e-3f;  // kg: a gram
inline constexpr float kMaxMass = 1.0e6f;   // kg: a thousand tonnes

inline bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The same test under the short name the engine's sources use (`using bounds::Finite;`).
inline bool Finite(glm::vec3 v) { return IsFinite(v); }
inline bool MassInRange(float mass) { return mass >= kMinMass && mass <= kMaxMass; }
// Finite with every coordinate within `limit` of zero.
inline bool Within(glm::vec3 v, float limit) {
    return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

}  // namespace korveld::bounds
