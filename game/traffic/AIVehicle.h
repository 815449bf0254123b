// The traffic driver: follows the lane nodes, picks a random exit at
// junctions (never the lane it came by), keeps a random lateral offset in
// its lane, senses obstacles with six rays, stops for Wait and Stop phases
// and behind vehicles stopped by them, and when blocked honks, waits, brakes
// and backs away. It hands AIAccel, AISteer and AIBrake to the vehicle's body
// (TrafficCarBody), which writes vehicleSpeed back (km/h).
//
// Rules callers rely on:
//  - The driving tick runs every recheckWaitTime (0.05 s), beyond
//    farTickRadius of the player every farRecheckWaitTime, falling due in
//    Update (a far tick steers as far as the near ticks it stands for
//    would); its six rays are answered with every other driver's of the frame
//    in one batch (DriverSensing), and the tick runs right after. The blocked-state
//    waits (waitingTime, stopTimer, hittingTimer) count the seconds since the
//    last tick, so they last the seconds they say at any frame rate; the
//    steering smoothing uses the frame time of the tick's frame.
//  - A vehicle below 2 km/h for more than 10 s goes back to the pool through
//    its DestroyTrafficObject; time held by a phase (trafficStop) does not
//    count, so a queue at a red light stays on the road.
//  - Each placement (activation) starts the driver afresh: its node mode is
//    read again and its stuck, blocked and junction state is clear.
//  - The rear ray's length is negative (-rayCastBackLentgh x rayCastLentgh):
//    it looks backwards over that many metres from rearRaycastPoint, and a
//    hit brakes a moving vehicle, so one backing away stops short of what is
//    behind it.
//  - The front ray blocks within half its length (5 m at rayCastLentgh 1).
//  - A vehicle that copies the brake of one stopped by a phase counts as
//    stopped by it too, so a whole queue brakes, not only its first follower.
//  - The side rays' steering never pushes a vehicle farther than its node's
//    widthDistance plus a metre from the node line, so dodging keeps it on the road.
//  - A traffic vehicle going the same way is followed, not dodged: a ray
//    that meets it brakes within half its length and pushes no steering, and
//    never makes the driver blocked, so a queue moves off together at Go and
//    nobody backs away in it. Other things ahead block as written.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "game/traffic/Node.h"

#include <string>

namespace korveld {

class DestroyTrafficObject;
class RayBatch;
class WaysControl;

class AIVehicle : public Component {
public:
    static constexpr int kRayCount = 6;
    static constexpr float kStuckSpeed = 2;       // km/h
    static constexpr float kStuckTime = 10;       // seconds below kStuckSpeed before the vehicle is recycled
    static constexpr float kBrakeTime = 3;        // seconds of braking before reversing
    static constexpr float kClearTime = 1;        // seconds without a hit before a blocked vehicle drives on
    static constexpr float kMaxTargetAngle = 65;  // degrees
    static constexpr float kKerbMargin = 1;       // metres past its lane width the side rays may push a vehicle

    // Editor values.
    VehicleStatus vehicleStatus = VehicleStatus::Player;
    float forwardSpeed = 1;       // cruise throttle, as 50 x the throttle value
    float steerSpeed = 1;         // steering smoothing rate (divided by 3)
    float nextNodeDistance = 10;  // metres at which the next node counts as reached
    float rayCastLentgh = 1;      // length unit of the sensor rays, metres
    float rayCastBackLentgh = 1;
    float rayCastAngle = 1;        // sideways spread unit of the angled rays, metres
    Ref<GameObject> raycastPoint;  // origin and orientation of the rays
    // Origin of the rear ray, behind the vehicle's own body; empty: no rear ray
    // (from raycastPoint it would start in front of the body and strike it).
    Ref<GameObject> rearRaycastPoint;
    uint32_t layerMask = Physics::kDefaultRaycastLayers;
    Ref<AudioSource> horn;
    float recheckWaitTime = 0.05f;  // seconds between driving ticks
    // Beyond farTickRadius of the player (AIContoller.player) the driver
    // ticks every farRecheckWaitTime instead, its waits counting the gathered
    // seconds and its steering smoothing catching up the ticks it stood for.
    // Off by default: the game keeps far cars in play only while they are in
    // view (up to the camera's 1,500 m), and the coarser ticks move traffic
    // enough to change where queues form there; a city of thousands (the
    // benchmark) sets it to drive its far traffic cheaper.
    float farTickRadius = 0;           // metres; 0: every driver at the full rate
    float farRecheckWaitTime = 0.1f;   // seconds between a far driver's ticks

    // Run-time state, declaration order as the content knows it.
    bool trafficStop = false;  // stopped by a phase
    bool AIActive = true;
    Ref<GameObject> currentNode, lastNode, nextNode;
    WayMove wayMove = WayMove::Center;
    std::string myStatue;
    float AIAccel = 0, AISteer = 0;
    bool AIBrake = false;
    bool oneWay = false;
    float widthDistance = 0, minWidthDistance = 0, maxWidthDistance = 0;
    float vehicleSpeed = 0;  // km/h, written by the body
    float waitingTime = 0, stopTimer = 0, hittingTimer = 0;
    float raycastSteer = 0;  // degrees
    float currentFwdSpeed = 0;
    float targetAngle = 0;  // degrees
    int randomWays = 0;
    bool wayActive = false, waysActive = false, RearGear = false, hitting = false;
    Ref<Node> nodeComponenet;
    float waitTime = 0;
    float resetTime = 0;  // seconds below kStuckSpeed
    // Not read by the driving logic.
    bool automaticGear = true, neutralGear = false;
    int currentGear = 0;
    float motorRPM = 0, powerShift = 0;

    // Node following, once per driving tick.
    void AIControl();
    // The junction choice at the current junction node: the lane end to
    // drive to, never the lane end the vehicle arrived by.
    GameObject* RandomWay(GameObject* next, int ways);
    // Draws a new lateral offset from the node's lane width when it changed.
    void widthDistanceRefrash(Node* w);

    // Honks sounded since the vehicle was created.
    int honks() const { return honks_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Describe(ComponentType<AIVehicle>& t);

    // The frame's sensing pass (DriverSensing): the tick's kRayCount rays,
    // then the tick on their answers (from index `first` of the batch).
    void AddSensorRays(RayBatch& batch);
    void SensedTick(const RayBatch& sensed, size_t first);
    // A tick fell due in this frame's Update (cleared by a fresh placement).
    bool tickDue() const { return tickDue_; }

private:
    void DrivingTick(float frameDt, float tickDt, const RayBatch& sensed, size_t sensedFirst);
    bool FarFromPlayer() const;
    void Blocked(float waitMin, float waitMax);
    void Honk();
    void SteerTarget();
    void KeepToTheRoad();
    // The current node's Node and WaysControl, looked up when it changes.
    void CacheCurrentNode();

    Ref<DestroyTrafficObject> despawner_;
    Ref<GameObject> cachedNode_;
    Ref<Node> cachedNodeComponent_;
    Ref<WaysControl> cachedJunction_;
    float sinceTick_ = 0;  // seconds since the last driving tick
    float dueTickDt_ = 0, dueFrameDt_ = 0;  // the due tick's gathered seconds and frame time
    bool tickDue_ = false;
    float dueTicks_ = 1;                    // near ticks the due tick stands for (far: more than one)
    float sensedLength_[kRayCount] = {};   // metres; 0 for a ray left out
    int honks_ = 0;
};

}  // namespace korveld
