// Drives a vehicle along a path with the pedal and steering buttons a player
// holds: pure pursuit picks the steering toward a point a speed-dependent
// distance ahead on the path, and the speed is held under the limit that lets
// the truck brake in time for the next corner and, when asked, for the end.
// A truck that makes no headway while the gas is held is stuck: it backs off
// with the wheel turned, then passes beside the path for a few seconds, on
// the right the first time and on the other side at each further try.
#pragma once

#include "engine/base/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace korveld {

class CarController;
class PlayerCarInput;
class Transform;

struct PathFollowerSettings {
    float cruiseSpeed = 16.0f;       // m/s on a straight road (about 58 km/h)
    float cornerSpeed = 4.5f;        // m/s through a right-angle turn
    float slowSpeed = 2.5f;          // m/s for the last metres of a slow arrival
    float braking = 2.5f;            // m/s² planned deceleration
    float minLookahead = 5.0f;       // m ahead on the path at a standstill
    float lookaheadPerSpeed = 0.9f;  // extra metres per m/s
    float wheelbase = 5.0f;          // m, front to rear axle
    float stuckSeconds = 5.0f;       // of gas without 3 m of headway along the path before backing off
    float backOffSeconds = 2.5f;     // of reversing
    float reverseSpeed = 1.5f;       // m/s backing onto a place
    float detourOffset = 3.5f;       // m beside the path after backing off, to pass what was in the way
    float detourSeconds = 6.0f;      // of driving beside the path
};

// What to press this frame.
struct DriveButtons {
    bool race = false, brake = false, left = false, right = false, handbrake = false;
    float steer = 0.0f;  // the steering input wanted (-1..1), for the tilt and wheel schemes
};

class PathFollower {
public:
    using Trace = std::function<void(const std::string&)>;
    PathFollower(PathFollowerSettings settings = {}, Trace trace = {})
        : settings_(settings), trace_(std::move(trace)) {}

    // A new path, corners on the ground from near the vehicle to the end;
    // `reverse` drives it backwards (the brake held engages reverse), tail first.
    void SetPath(std::vector<Vector3> corners, bool stopAtEnd, bool slowAtEnd, bool reverse = false);
    bool reversing() const { return reverse_; }
    const std::vector<Vector3>& path() const { return path_; }
    // Metres along the path from the vehicle's nearest point to the end.
    float RemainingLength() const { return remaining_; }
    int stuckRecoveries() const { return recoveries_; }

    // One decision, for a vehicle at `pose` going `speed` m/s along its nose,
    // whose steering input now stands at `steer` (-1..1) and turns at most
    // `maxSteerDegrees` at this speed.
    DriveButtons Decide(const Transform& pose, float speed, float steer, float maxSteerDegrees, float dt);

    // The steering input (-1..1) pure pursuit asks for, toward `aim` at `lookahead` metres.
    static float PursuitSteer(const Transform& pose, const Vector3& aim, float wheelbase, float maxSteerDegrees);
    // The highest speed from which the vehicle can slow to `endSpeed` within `distance` at `braking`.
    static float SpeedToSlowIn(float distance, float endSpeed, float braking);

private:
    Vector3 PointAhead(const Vector3& from, float lookahead, size_t& segment) const;
    float SpeedLimit(const Vector3& from, size_t segment) const;
    DriveButtons Reverse(const Transform& pose, float speed, float steer, float maxSteerDegrees);

    PathFollowerSettings settings_;
    Trace trace_;
    std::vector<Vector3> path_;
    bool stopAtEnd_ = false, slowAtEnd_ = false, reverse_ = false;
    float remaining_ = 0.0f;
    float progressMark_ = 1e30f;  // the remaining length when headway was last made
    float stuckFor_ = 0.0f, backingOff_ = 0.0f, backOffSteer_ = 0.0f;
    float detourFor_ = 0.0f, detourSide_ = 1.0f;
    float lastStuckAt_ = 1e30f;  // the remaining length at the last recovery
    int triesHere_ = 0;          // recoveries in a row within 10 m of each other
    int recoveries_ = 0;
};

}  // namespace korveld
