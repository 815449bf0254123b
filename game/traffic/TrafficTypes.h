// The enumerations the lane network and the traffic driver share, the tags
// and layers the traffic content uses, and the easing the driver smooths with.
#pragma once

#include "engine/core/FieldIO.h"

#include <algorithm>
#include <string>

namespace korveld {

enum class TrafficMode { Go = 1, Wait = 2, Stop = 3 };
KORVELD_ENUM_NAMES(TrafficMode, {TrafficMode::Go, "Go"}, {TrafficMode::Wait, "Wait"}, {TrafficMode::Stop, "Stop"})

enum class WayMove { Center = 1, Right = 2, Left = 3 };
KORVELD_ENUM_NAMES(WayMove, {WayMove::Center, "Center"}, {WayMove::Right, "Right"}, {WayMove::Left, "Left"})

enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3 };
KORVELD_ENUM_NAMES(VehicleStatus, {VehicleStatus::EmptyOff, "EmptyOff"}, {VehicleStatus::EmptyOn, "EmptyOn"},
                   {VehicleStatus::AI, "AI"}, {VehicleStatus::Player, "Player"})

namespace traffic {

// Labels a vehicle and a node carry for which way it drives: a vehicle
// labelled "PreviousPoint" stops for phases at nodes labelled "NextPoint" and
// the other way round.
inline const std::string kNextPoint = "NextPoint";
inline const std::string kPreviousPoint = "PreviousPoint";
// Road kinds written on nodes: "TwoWay", or one-way as junctions and paths
// write it ("OnWay") or as an untouched node has it ("OneWay").
inline const std::string kTwoWay = "TwoWay";
inline const std::string kOnWay = "OnWay";
inline const std::string kOneWay = "OneWay";

inline const std::string kPlayerTag = "Player";
inline const std::string kTrafficCarTag = "TrafficCar";
inline const std::string kVehicleTag = "Vehicle";
inline const std::string kHumanTag = "Human";

// value = to x s + from x (1 - s), s = 3t^2 - 2t^3 with t clamped to 0..1.
inline float Ease(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = t * t * (3.0f - 2.0f * t);
    return to * s + from * (1.0f - s);
}

inline float MoveToward(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

}  // namespace traffic
}  // namespace korveld
