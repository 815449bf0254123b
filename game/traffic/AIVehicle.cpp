#include "game/traffic/AIVehicle.h"

#include "engine/base/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/DestroyTrafficObject.h"
#include "game/traffic/DriverSensing.h"
#include "game/traffic/WaysControl.h"

#include <charconv>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(AIVehicle);

namespace {

// One sensor ray: sideways offset of its origin, and the local direction
// (dx x rayCastAngle, 0, dz x rayCastLentgh) whose z part is also its length.
struct RaySpec {
    float offset, dx, dz;
};
constexpr RaySpec kRays[AIVehicle::kRayCount] = {
    {-1, -1, 7},  // front left
    {0, 0, 10},   // front centre
    {1, 1, 7},    // front right
    {-1, -3, 6},  // wide left
    {0, 0, 0},    // rear: dz is -rayCastBackLentgh
    {1, 3, 6},    // wide right
};
constexpr int kRearRay = 4;

// traffic::Ease done `ticks` times towards the same target: the steering
// smoothing eases once a tick, and a far tick stands for several near ones,
// so a far driver steers as fast in game time as a near one. One tick is Ease itself.
float EaseTicks(float from, float to, float t, float ticks) {
    if (ticks == 1.0f) return traffic::Ease(from, to, t);
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1.0f - std::pow(1.0f - t * t * (3.0f - 2.0f * t), ticks);
    return to * s + from * (1.0f - s);
}

bool WholeNumber(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

void AIVehicle::Awake() { despawner_ = gameObject().GetComponent<DestroyTrafficObject>(); }

void AIVehicle::OnEnable() {
    // Driver start, on every placement: a vehicle from the pool starts with
    // the road it was put on and nothing left over from its last drive.
    currentFwdSpeed = forwardSpeed;
    resetTime = 0;
    waitingTime = stopTimer = hittingTimer = 0;
    RearGear = hitting = wayActive = waysActive = trafficStop = AIBrake = false;
    raycastSteer = AISteer = AIAccel = targetAngle = 0;
    maxWidthDistance = 0;  // the first node draws a fresh lateral offset
    lastNode.Reset();
    waitTime = 0;
    sinceTick_ = 0;
    tickDue_ = false;  // a tick due in its last drive is not this one's
    if (vehicleStatus == VehicleStatus::AI) {
        AIActive = true;
        Node* node = currentNode ? currentNode->GetComponent<Node>() : nullptr;
        oneWay = node && node->IsOneWay();
    } else {
        AIActive = false;
    }
}

void AIVehicle::Update() {
    const float dt = Time::deltaTime();
    // Held by a phase (at the lane end or queued behind a vehicle that is),
    // a vehicle is waiting, not stuck: a queue at a red light would otherwise
    // vanish in front of the player once the light outlasts the stuck time.
    if (vehicleSpeed < kStuckSpeed && !trafficStop) {
        resetTime += dt;
        if (resetTime > kStuckTime && despawner_) {
            despawner_->DisableVehicle();
            return;
        }
    } else {
        resetTime = 0;
    }
    sinceTick_ += dt;
    waitTime = traffic::MoveToward(waitTime, 0, dt);
    // Due within a hundredth of a millisecond counts as due: frame times that
    // add up to the wait by rounding would otherwise hold a tick one frame more.
    if (waitTime > 1e-5f) return;
    const bool far = FarFromPlayer();
    waitTime = far ? std::max(farRecheckWaitTime, recheckWaitTime) : recheckWaitTime;
    dueTickDt_ = sinceTick_;
    dueFrameDt_ = dt;
    // A far tick stands for this many near ones in the steering smoothing.
    dueTicks_ = far && recheckWaitTime > 0 ? waitTime / recheckWaitTime : 1.0f;
    sinceTick_ = 0;
    // The tick itself runs once the frame's rays are answered together.
    if (AIActive) {
        tickDue_ = true;
        WorldService<DriverSensing>().Join(*this);
    }
}

bool AIVehicle::FarFromPlayer() const {
    if (!(farTickRadius > 0)) return false;
    AIContoller* settings = AIContoller::Instance();
    GameObject* player = settings ? settings->player.Get() : nullptr;
    if (!player) return false;
    const Vector3 d = player->transform().position() - transform().position();
    return d.x * d.x + d.z * d.z > farTickRadius * farTickRadius;
}

void AIVehicle::AddSensorRays(RayBatch& batch) {
    const Transform& origin = raycastPoint ? raycastPoint->transform() : transform();
    const Vector3 from = origin.position();
    const Quaternion turn = origin.rotation();
    for (int r = 0; r < kRayCount; ++r) {
        const RaySpec& ray = kRays[r];
        const float dz = r == kRearRay ? -rayCastBackLentgh : ray.dz;
        // The rear ray's length is negative: it looks backwards over its size.
        const float length = std::fabs(dz * rayCastLentgh);
        // A ray left out still takes its place in the batch, with nothing to find.
        sensedLength_[r] = length > 0 && (r != kRearRay || rearRaycastPoint) ? length : 0.0f;
        if (sensedLength_[r] == 0.0f) {
            batch.Add(from, Vector3(0, 0, 1), 0.0f, layerMask);
            continue;
        }
        const Vector3 start =
            r == kRearRay ? rearRaycastPoint->transform().position() : from + turn * Vector3(ray.offset, 0, 0);
        const Vector3 direction = turn * Vector3(ray.dx * rayCastAngle, 0, dz * rayCastLentgh);
        batch.Add(start, direction, length, layerMask);
    }
}

void AIVehicle::SensedTick(const RayBatch& sensed, size_t first) {
    tickDue_ = false;
    DrivingTick(dueFrameDt_, dueTickDt_, sensed, first);
}

void AIVehicle::DrivingTick(float frameDt, float tickDt, const RayBatch& sensed, size_t sensedFirst) {
    if (!AIActive) return;
    AIBrake = false;
    trafficStop = false;
    currentFwdSpeed = forwardSpeed;
    if (raycastSteer != 0) raycastSteer = EaseTicks(raycastSteer, 0, frameDt * 10, dueTicks_);

    float leftPush = 0, rightPush = 0;
    bool queuedStop = false;
    hitting = false;
    const Quaternion ownRotation = transform().rotation();
    for (int r = 0; r < kRayCount; ++r) {
        const float length = sensedLength_[r];
        auto hit = Physics::BatchHit(sensed, sensedFirst + r);
        if (!hit) continue;
        hitting = true;
        const float d = hit->distance;
        AIVehicle* other = hit->transform ? hit->transform->root().gameObject().GetComponent<AIVehicle>() : nullptr;
        if (other == this) other = nullptr;
        const bool sameWay = other && std::fabs(glm::dot(ownRotation, other->transform().rotation())) > 0.5f;
        // A traffic vehicle going its way is traffic to follow, not an
        // obstacle: the driver brakes within half the ray's length of it and
        // neither dodges it nor counts as blocked by it. Dodging made cars
        // overtake inside their lane and cut back into the one they passed,
        // pushing turned queues towards the kerb, "blocked" in a queue meant
        // honking and backing into the car behind, and a blocked driver only
        // lifts off, so it ran into a standing car it met at speed.
        const bool following = sameWay && r != kRearRay;
        if (following) {
            if (d < length * 0.5f) AIBrake = true;
        } else if (r == 0 || r == 3 || r == 2 || r == 5) {
            const bool left = r == 0 || r == 3;
            if (vehicleSpeed > 10) currentFwdSpeed -= 1;
            if (left)
                leftPush = 10 - d;
            else
                rightPush = d - 10;
            if (d < 0.5f) Blocked(left ? 2.0f : 2.5f, 5.0f);
        } else if (r == 1) {
            if (d < length * 0.5f) Blocked(5, 10);
            leftPush = 5;
        } else if (r == kRearRay) {
            if (vehicleSpeed > 0) AIBrake = true;
        }
        if (sameWay && other->trafficStop) {
            AIBrake = AIBrake || other->AIBrake;
            // Queued behind a phase, it stands for that phase too, so
            // the vehicle behind it brakes in turn.
            queuedStop = queuedStop || other->AIBrake;
        }
    }

    if (queuedStop) trafficStop = true;
    if (RearGear) {
        if (waitingTime != 0) {
            waitingTime = traffic::MoveToward(waitingTime, 0, tickDt);
        } else if (hitting) {
            if (stopTimer < kBrakeTime) {
                AIBrake = true;
                stopTimer = traffic::MoveToward(stopTimer, kBrakeTime, tickDt);
            }
            hittingTimer = 0;
        } else {
            hittingTimer = traffic::MoveToward(hittingTimer, kClearTime, tickDt);
            if (hittingTimer >= kClearTime) {
                stopTimer = 0;
                RearGear = false;
            }
        }
    }

    if (AIBrake || RearGear)
        AIAccel = stopTimer == kBrakeTime ? currentFwdSpeed / -100 : 0;
    else
        AIAccel = currentFwdSpeed / 50;
    raycastSteer = EaseTicks(raycastSteer, (leftPush + rightPush) * 50, frameDt * 5, dueTicks_);
    AISteer = EaseTicks(AISteer, stopTimer != 0 ? targetAngle / -40 : targetAngle / 60, steerSpeed / 3, dueTicks_);
    AIControl();
    SteerTarget();
}

void AIVehicle::Blocked(float waitMin, float waitMax) {
    if (waitingTime == 0 && !RearGear) {
        waitingTime = Random::Range(waitMin, waitMax);
        Honk();
    }
    RearGear = true;
}

void AIVehicle::Honk() {
    ++honks_;
    if (horn && horn->isActiveAndEnabled()) horn->Play();
}

void AIVehicle::KeepToTheRoad() {
    // The side rays push a vehicle away from what they see; they never push it
    // past its road's edge: a lane's width and a metre from the node line.
    Node* node = nodeComponenet.Get();
    GameObject* next = nextNode.Get();
    if (!node || !next || cachedJunction_ || !currentNode) return;
    const Vector3 a = currentNode->transform().position(), b = next->transform().position();
    Vector3 along(b.x - a.x, 0, b.z - a.z);
    const float length = glm::length(along);
    if (length < 1e-3f) return;
    along /= length;
    const Vector3 p = transform().position() - a;
    const float right = along.z * p.x - along.x * p.z;  // metres right of the way from a to b
    const float edge = std::fabs(node->widthDistance) + kKerbMargin;
    if ((right > edge && raycastSteer > 0) || (right < -edge && raycastSteer < 0)) raycastSteer = 0;
}

void AIVehicle::SteerTarget() {
    KeepToTheRoad();
    float angle = 0;
    if (GameObject* next = nextNode.Get()) {
        const Vector3 local = transform().InverseTransformPoint(next->transform().position());
        angle = std::atan2(local.x + widthDistance, local.z) * math::kRad2Deg;
    }
    targetAngle = std::clamp(angle + raycastSteer, -kMaxTargetAngle, kMaxTargetAngle);
}

void AIVehicle::CacheCurrentNode() {
    GameObject* node = currentNode.Get();
    if (cachedNode_.Get() == node && node) return;
    cachedNode_ = node;
    cachedNodeComponent_ = node ? node->GetComponent<Node>() : nullptr;
    cachedJunction_ = node ? node->GetComponent<WaysControl>() : nullptr;
}

void AIVehicle::AIControl() {
    if (GameObject* next = nextNode.Get()) {
        const Vector3 from = raycastPoint ? raycastPoint->transform().position() : transform().position();
        const Vector3 d = next->transform().position() - from;
        if (glm::dot(d, d) < nextNodeDistance * nextNodeDistance) currentNode = next;
    }
    CacheCurrentNode();
    if (!currentNode) return;
    if (WaysControl* junction = cachedJunction_.Get()) {
        if (!waysActive) {
            nextNode = RandomWay(nextNode.Get(), junction->ways);
            waysActive = true;
        }
        return;
    }
    nodeComponenet = cachedNodeComponent_;
    Node* node = nodeComponenet.Get();
    widthDistanceRefrash(node);
    if (node && node->trafficMode != TrafficMode::Go &&
        ((node->nodeState == traffic::kNextPoint && myStatue == traffic::kPreviousPoint) ||
         (node->nodeState == traffic::kPreviousPoint && myStatue == traffic::kNextPoint))) {
        trafficStop = true;
        AIBrake = true;
        currentFwdSpeed = -1;
    }
    switch (wayMove) {
        case WayMove::Left:
            lastNode = currentNode;
            nextNode = node ? node->previousNode : nullptr;
            break;
        case WayMove::Right:
            lastNode = currentNode;
            nextNode = node ? node->nextNode : nullptr;
            break;
        case WayMove::Center: break;
    }
    waysActive = false;
}

GameObject* AIVehicle::RandomWay(GameObject* next, int ways) {
    GameObject* result = next;
    WaysControl* junction = currentNode ? currentNode->GetComponent<WaysControl>() : nullptr;
    if (!wayActive && junction) {
        if (ways <= 1) {
            randomWays = 1;
            wayActive = true;
        } else {
            // Draw until a lane end other than the arrival comes up. A junction
            // whose every set lane end is the arrival has no exit: after a
            // bounded number of draws the choice fails and is named.
            const int n = std::min(ways, 4);
            bool chosen = false;
            for (int attempt = 0; attempt < 64 && !chosen; ++attempt) {
                const int k = Random::Range(1, n + 1);
                randomWays = k;
                GameObject* end = junction->Way(k);
                if (!end || end == lastNode.Get()) continue;
                int number = 0;
                if (!WholeNumber(end->name, number)) {
                    Log::Error("Junction " + junction->gameObject().name + ": lane end " + std::to_string(k) +
                               " is named \"" + end->name + "\", not a whole number");
                    break;
                }
                oneWay = junction->WayMode(k) == 0;
                wayMove = number >= 2 ? WayMove::Left : WayMove::Right;
                result = end;
                Node* endNode = end->GetComponent<Node>();
                myStatue = endNode ? endNode->nodeState : std::string();
                wayActive = true;
                chosen = true;
            }
            if (!chosen && !wayActive)
                Log::Error("Junction " + junction->gameObject().name + " offers no lane end but the arrival lane");
        }
    }
    maxWidthDistance -= 0.1f;
    wayActive = false;
    if (lastNode) widthDistanceRefrash(lastNode->GetComponent<Node>());
    return result;
}

void AIVehicle::widthDistanceRefrash(Node* w) {
    if (!w || w->widthDistance == maxWidthDistance) return;
    if (oneWay) {
        maxWidthDistance = w->widthDistance;
        widthDistance = Random::Range(-w->widthDistance, w->widthDistance);
    } else {
        minWidthDistance = 3;
        maxWidthDistance = std::clamp(w->widthDistance, 3.0f, 20.0f);
        widthDistance = Random::Range(3.0f, maxWidthDistance);
    }
}

void AIVehicle::Describe(ComponentType<AIVehicle>& t) {
    t.Field("vehicleStatus", &AIVehicle::vehicleStatus)
        .Field("forwardSpeed", &AIVehicle::forwardSpeed)
        .Field("steerSpeed", &AIVehicle::steerSpeed)
        .Field("nextNodeDistance", &AIVehicle::nextNodeDistance)
        .Field("rayCastLentgh", &AIVehicle::rayCastLentgh)
        .Field("rayCastBackLentgh", &AIVehicle::rayCastBackLentgh)
        .Field("rayCastAngle", &AIVehicle::rayCastAngle)
        .Field("raycastPoint", &AIVehicle::raycastPoint)
        .Field("rearRaycastPoint", &AIVehicle::rearRaycastPoint)
        .Field("layerMask", &AIVehicle::layerMask)
        .Field("horn", &AIVehicle::horn)
        .Field("recheckWaitTime", &AIVehicle::recheckWaitTime)
        .Field("farTickRadius", &AIVehicle::farTickRadius)
        .Field("farRecheckWaitTime", &AIVehicle::farRecheckWaitTime)
        .Field("currentNode", &AIVehicle::currentNode)
        .Field("nextNode", &AIVehicle::nextNode)
        .Field("wayMove", &AIVehicle::wayMove)
        .Field("myStatue", &AIVehicle::myStatue)
        .Field("automaticGear", &AIVehicle::automaticGear)
        .Field("neutralGear", &AIVehicle::neutralGear)
        .Operation("AIControl", &AIVehicle::AIControl);
}

}  // namespace korveld
