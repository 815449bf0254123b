// Agents walking the navigation mesh (DetourCrowd): destinations, steering with
// acceleration limits, mutual avoidance, stopping distance and facing.
#pragma once

#include "engine/nav/NavAreas.h"
#include "engine/nav/NavPath.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

struct dtCrowdAgent;

namespace korveld {

class NavMesh;

struct NavAgentParams {
    float radius = 0.5f;  // metres, for avoidance of other agents
    float height = 2.0f;
    float speed = 3.5f;             // top speed, m/s
    float acceleration = 8.0f;      // m/s^2, also the braking used to stop in time
    float angularSpeed = 120.0f;    // degrees per second the facing turns at
    float stoppingDistance = 0.0f;  // the agent stops this far (along the path) before its destination
    bool updateRotation = true;     // turn the facing towards the motion; off = the caller owns it
    bool avoidOthers = true;        // steer around and keep apart from other agents
    uint32_t areaMask = kNavAllAreas;
};

// A checked handle: it reads as absent once its agent is removed.
struct NavAgentId {
    int slot = -1;
    uint32_t generation = 0;
    explicit operator bool() const { return slot >= 0; }
};

// A plain simulation stepped with dt; main thread only. The NavMesh must
// outlive the sim. A re-bake is picked up on the next call that changes
// something: agents are placed again where they stood and their paths planned again.
class NavAgentSim {
public:
    // maxAgents bounds the agents in the crowd at once (enabled and on the
    // mesh); disabled agents take no place in it and any number may exist.
    // maxAgentRadius bounds the radius of any agent (it sizes the neighbour
    // search and how far from the mesh an agent may be placed: 2 x radius).
    explicit NavAgentSim(const NavMesh& mesh, int maxAgents = 128, float maxAgentRadius = 2.0f);
    ~NavAgentSim();
    NavAgentSim(const NavAgentSim&) = delete;
    NavAgentSim& operator=(const NavAgentSim&) = delete;

    // The agent exists from here on; it is on the mesh when the nearest mesh
    // point is close enough (see IsOnNavMesh), and can be warped there later.
    NavAgentId Add(glm::vec3 position, const NavAgentParams& params = {});
    void Remove(NavAgentId id);
    bool Exists(NavAgentId id) const;
    int Count() const;

    void Update(float dt);  // seconds; 0 (paused) does nothing

    // False when the agent is missing, disabled, off the mesh, or the
    // destination has no mesh nearby. The path itself is planned in Update.
    bool SetDestination(NavAgentId id, glm::vec3 destination);
    void ResetPath(NavAgentId id);  // forget the destination and brake to a stop
    glm::vec3 Destination(NavAgentId id) const;
    bool PathPending(NavAgentId id) const;
    bool HasPath(NavAgentId id) const;
    NavPathStatus PathStatus(NavAgentId id) const;
    // Along the path to its end; 0 without a path. When the path is partial,
    // to the reachable point nearest the destination.
    float RemainingDistance(NavAgentId id) const;

    glm::vec3 Position(NavAgentId id) const;
    // Moves the agent to the mesh point nearest position, keeping its
    // destination; false (agent not moved) when no mesh is close enough.
    bool Warp(NavAgentId id, glm::vec3 position);
    bool IsOnNavMesh(NavAgentId id) const;
    glm::vec3 Velocity(NavAgentId id) const;
    glm::vec3 DesiredVelocity(NavAgentId id) const;  // steering wish after avoidance, before the acceleration limit
    glm::vec3 Facing(NavAgentId id) const;           // unit, horizontal
    void SetFacing(NavAgentId id, glm::vec3 direction);

    // A disabled agent leaves the simulation (others no longer avoid it) but
    // keeps its position and destination for when it is enabled again.
    bool IsEnabled(NavAgentId id) const;
    void SetEnabled(NavAgentId id, bool enabled);

    const NavAgentParams& Params(NavAgentId id) const;
    void SetParams(NavAgentId id, const NavAgentParams& params);

private:
    struct Slot;
    struct Crowd;
    Slot* Find(NavAgentId id, const char* operation);
    const Slot* Find(NavAgentId id) const;
    // The crowd's agent of a slot, or null when the slot is not in a crowd
    // built on the current mesh (readers then see the last stored state).
    const dtCrowdAgent* Agent(const Slot& slot) const;
    void SyncMesh();
    bool Place(Slot& slot, glm::vec3 position);
    void Unplace(Slot& slot);
    bool RequestMove(Slot& slot);
    int AcquireFilter(uint32_t mask);
    void ReleaseFilter(int filter);
    void ApplyCrowdParams(Slot& slot, float maxSpeed);
    void Store(Slot& slot) const;
    float Remaining(const dtCrowdAgent& agent, bool exact) const;

    const NavMesh& mesh_;
    int maxAgents_;
    float maxAgentRadius_;
    std::unique_ptr<Crowd> crowd_;  // rebuilt when the mesh is re-baked
    std::vector<Slot> slots_;
};

}  // namespace korveld
