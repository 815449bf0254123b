#include "game/autopilot/PathFollower.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korveld {

namespace {

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// The nearest point of segment ab to p, as a share of the segment.
float Along(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    return len2 < 1e-6f ? 0.0f : std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

constexpr float kLateralAccel = 2.0f;  // m/s² a loaded truck takes through a bend without drama

}  // namespace

void PathFollower::SetPath(std::vector<Vector3> corners, bool stopAtEnd, bool slowAtEnd, bool reverse) {
    reverse_ = reverse;
    const Vector3 oldEnd = path_.empty() ? Vector3(1e30f) : path_.back();
    path_.clear();
    for (const Vector3& c : corners)
        if (path_.empty() || glm::length(Flat(c) - path_.back()) > 0.05f) path_.push_back(Flat(c));
    stopAtEnd_ = stopAtEnd;
    slowAtEnd_ = slowAtEnd;
    // Headway counts toward one end; a new end starts the count again.
    if (path_.empty() || glm::length(path_.back() - oldEnd) > 1.0f) progressMark_ = 1e30f;
}

float PathFollower::SpeedToSlowIn(float distance, float endSpeed, float braking) {
    return std::sqrt(endSpeed * endSpeed + 2.0f * braking * std::max(0.0f, distance));
}

float PathFollower::PursuitSteer(const Transform& pose, const Vector3& aim, float wheelbase, float maxSteerDegrees) {
    const Vector3 local = glm::inverse(pose.rotation()) * (aim - pose.position());
    const float x = local.x, z = local.z;
    // Behind the nose: full lock toward its side until it comes round.
    if (z < 0.0f) return x < 0.0f ? -1.0f : 1.0f;
    const float d2 = std::max(1e-3f, x * x + z * z);
    const float curvature = 2.0f * x / d2;
    const float degrees = glm::degrees(std::atan(curvature * wheelbase));
    return std::clamp(degrees / std::max(1.0f, maxSteerDegrees), -1.0f, 1.0f);
}

Vector3 PathFollower::PointAhead(const Vector3& from, float lookahead, size_t& segment) const {
    // The nearest segment, then lookahead metres further along the path.
    float best = 1e30f;
    segment = 0;
    for (size_t i = 0; i + 1 < path_.size(); ++i) {
        const Vector3 q = math::Lerp(path_[i], path_[i + 1], Along(path_[i], path_[i + 1], from));
        const float d = glm::length(q - from);
        if (d < best - 1e-4f) best = d, segment = i;
    }
    if (path_.size() < 2) return path_.empty() ? from : path_.back();
    Vector3 at = math::Lerp(path_[segment], path_[segment + 1], Along(path_[segment], path_[segment + 1], from));
    float left = lookahead;
    for (size_t i = segment; i + 1 < path_.size(); ++i) {
        const float len = glm::length(path_[i + 1] - at);
        if (len >= left) return at + (path_[i + 1] - at) * (left / std::max(len, 1e-4f));
        left -= len;
        at = path_[i + 1];
    }
    return path_.back();
}

float PathFollower::SpeedLimit(const Vector3& from, size_t segment) const {
    float limit = settings_.cruiseSpeed;
    if (path_.size() < 2) return limit;
    // Braking in time for every bend ahead: the sharper, the slower.
    float distance = glm::length(path_[segment + 1] - from);
    for (size_t i = segment + 1; i + 1 < path_.size() && distance < 120.0f; ++i) {
        const float turn = math::Angle(path_[i] - path_[i - 1], path_[i + 1] - path_[i]);
        if (turn > 10.0f) {
            const float share = std::min(1.0f, (turn - 10.0f) / 80.0f);
            const float bend = math::Lerp(settings_.cruiseSpeed, settings_.cornerSpeed, share);
            limit = std::min(limit, SpeedToSlowIn(distance, bend, settings_.braking));
        }
        distance += glm::length(path_[i + 1] - path_[i]);
    }
    return limit;
}

DriveButtons PathFollower::Decide(const Transform& pose, float speed, float steer, float maxSteerDegrees, float dt) {
    DriveButtons out;
    const Vector3 from = Flat(pose.position());
    if (path_.empty()) {
        out.handbrake = std::fabs(speed) < 0.3f;
        out.brake = !out.handbrake && speed > 0.3f;
        return out;
    }

    if (reverse_) return Reverse(pose, speed, steer, maxSteerDegrees);

    size_t segment = 0;
    const float lookahead = settings_.minLookahead + settings_.lookaheadPerSpeed * std::fabs(speed);
    Vector3 aim = PointAhead(from, lookahead, segment);
    if (detourFor_ > 0.0f && path_.size() >= 2) {
        // After backing off: round whatever was in the way, beside the path.
        detourFor_ -= dt;
        Vector3 along = path_[segment + 1] - path_[segment];
        if (glm::length(along) > 1e-3f) {
            along = glm::normalize(along);
            aim += Vector3(along.z, 0.0f, -along.x) * (detourSide_ * settings_.detourOffset);
        }
    }
    remaining_ = 0.0f;
    if (path_.size() >= 2) {
        const Vector3 at =
            math::Lerp(path_[segment], path_[segment + 1], Along(path_[segment], path_[segment + 1], from));
        remaining_ = glm::length(path_[segment + 1] - at);
        for (size_t i = segment + 1; i + 1 < path_.size(); ++i) remaining_ += glm::length(path_[i + 1] - path_[i]);
    } else {
        remaining_ = glm::length(path_.back() - from);
    }

    float want = PursuitSteer(pose, Vector3(aim.x, pose.position().y, aim.z), settings_.wheelbase, maxSteerDegrees);

    if (backingOff_ > 0.0f) {
        // Reverse (the brake held at a standstill) with the wheel the other way: the nose swings toward the path.
        backingOff_ -= dt;
        out.brake = true;
        want = backOffSteer_;
        if (backingOff_ <= 0.0f) detourFor_ = settings_.detourSeconds;
    } else {
        float limit = SpeedLimit(from, segment);
        // No faster than the bend pure pursuit is taking now allows.
        const Vector3 local =
            glm::inverse(pose.rotation()) * (Vector3(aim.x, pose.position().y, aim.z) - pose.position());
        const float curvature = std::fabs(2.0f * local.x / std::max(1.0f, glm::dot(local, local)));
        limit = std::min(limit, std::max(settings_.cornerSpeed, std::sqrt(kLateralAccel / std::max(curvature, 1e-4f))));
        if (local.z < 0.0f) limit = std::min(limit, settings_.cornerSpeed);
        if (stopAtEnd_)
            limit = std::min(limit, remaining_ < 0.8f
                                        ? 0.0f
                                        : std::max(1.0f, SpeedToSlowIn(remaining_ - 0.8f, 0.0f, settings_.braking)));
        if (slowAtEnd_) limit = std::min(limit, SpeedToSlowIn(remaining_, settings_.slowSpeed, settings_.braking));

        if (limit <= 0.0f) {
            out.handbrake = std::fabs(speed) < 0.3f;
            out.brake = speed > 0.3f;
        } else if (speed < limit - 0.3f) {
            out.race = true;
        } else if (speed > limit + 0.8f && speed > 0.5f) {
            out.brake = true;
        }

        // Gas held and no headway along the path: something is in the way.
        if (!out.race || remaining_ < progressMark_ - 3.0f) {
            progressMark_ = remaining_;
            stuckFor_ = 0.0f;
        } else {
            stuckFor_ += dt;
        }
        if (stuckFor_ > settings_.stuckSeconds) {
            stuckFor_ = 0.0f;
            progressMark_ = 1e30f;
            // Each try in a row backs off further: what held the truck may need more room to get round.
            const bool again = remaining_ > lastStuckAt_ - 10.0f;
            lastStuckAt_ = remaining_;
            triesHere_ = again ? triesHere_ + 1 : 0;
            backingOff_ = settings_.backOffSeconds * static_cast<float>(1 + std::min(triesHere_, 3));
            // Each try passes on the other side; backing with the wheel away from that side turns the nose to it.
            detourSide_ = recoveries_ % 2 == 0 ? 1.0f : -1.0f;
            backOffSteer_ = -detourSide_;
            ++recoveries_;
            if (trace_) {
                char line[120];
                std::snprintf(line, sizeof line,
                              "stuck at (%.1f, %.1f): backing off %.1f s with the wheel %s, then passing on the %s",
                              from.x, from.z, backingOff_, backOffSteer_ < 0 ? "left" : "right",
                              detourSide_ > 0 ? "right" : "left");
                trace_(line);
            }
        }
    }
    // The steering buttons move the wheel toward full lock while held and back to the centre when let go.
    out.steer = want;
    out.right = want > steer + 0.05f;
    out.left = want < steer - 0.05f;
    return out;
}

DriveButtons PathFollower::Reverse(const Transform& pose, float speed, float steer, float maxSteerDegrees) {
    // Tail first: pure pursuit seen from the tail, toward the end of the path.
    // Backing with the wheel turned right takes the tail to the right, so the
    // tail's own "right" (the vehicle's left) needs the wheel to the left.
    DriveButtons out;
    const Vector3 from = Flat(pose.position());
    const Vector3 end = path_.back();
    remaining_ = glm::length(end - from);
    // The aim runs along the line from the path's start through its end, a
    // few metres on from the tail's place on it, so the wheel makes small
    // corrections instead of swinging the tail round at the last metres.
    const Vector3 start = path_.front();
    const Vector3 line = glm::length(end - start) > 0.1f ? glm::normalize(end - start) : Vector3(0, 0, 1);
    const Vector3 aim = start + line * (glm::dot(from - start, line) + 8.0f);
    const Quaternion tailFirst = pose.rotation() * math::AngleAxis(180.0f, Vector3(0, 1, 0));
    const Vector3 local = glm::inverse(tailFirst) * (Vector3(aim.x, pose.position().y, aim.z) - pose.position());
    const float d2 = std::max(1e-3f, local.x * local.x + local.z * local.z);
    const float degrees = glm::degrees(std::atan(2.0f * local.x / d2 * settings_.wheelbase));
    const float want = -std::clamp(degrees / std::max(1.0f, maxSteerDegrees), -1.0f, 1.0f);
    const float back = -speed;  // m/s tail first
    const float limit =
        remaining_ < 0.5f ? 0.0f : std::min(settings_.reverseSpeed, SpeedToSlowIn(remaining_ - 0.5f, 0.3f, 1.0f));
    if (limit <= 0.0f) {
        out.handbrake = std::fabs(speed) < 0.3f;
        out.race = !out.handbrake && back > 0.3f;  // gas while rolling back stops it
    } else if (back < limit - 0.2f) {
        out.brake = true;  // held at a standstill it engages reverse, then drives back
    } else if (back > limit + 0.5f) {
        out.race = true;
    }
    out.steer = want;
    out.right = want > steer + 0.05f;
    out.left = want < steer - 0.05f;
    return out;
}

}  // namespace korveld
