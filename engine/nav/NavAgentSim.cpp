/*
 * Moves agents over a NavMesh by pairing a table of slots, which outlives any one mesh, with a
 * dtCrowd that is rebuilt when the mesh's generation changes. Calls that place agents or give them
 * targets run SyncMesh first, so crowd indices belong to the current crowd. Update limits each
 * placed agent's speed for braking, steps the crowd, then copies the results back into the slots.
 * Queries read the live crowd agent while it matches the mesh and otherwise fall back to the
 * slot's copy, so they still answer between a mesh change and the rebuild.
 */
#include "engine/nav/NavAgentSim.h"

#include "engine/base/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace korveld {

namespace {

// Detour allocates the crowd with its own allocator, so it has to go back through dtFreeCrowd.
struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

// Closer than this to the stopping point counts as arrived (metres).
constexpr float kArrived = 0.01f;

glm::vec3 Vec(const float* v) { return {v[0], v[1], v[2]}; }

// The three states a move request passes through before its path is known; a valid or failed
// target is no longer pending.
bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Repairs values DetourCrowd cannot use, saying which; the defaults stand in.
NavAgentParams Checked(NavAgentParams p, float maxRadius) {
    const NavAgentParams defaults;
    auto fix = [](float& value, float lo, float hi, float fallback, const char* name) {
        if (std::isfinite(value) && value >= lo && value <= hi) return;
        Log::Warning(std::string("NavAgentSim: ") + name + " " + std::to_string(value) + " is outside " +
                     std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(fallback));
        value = fallback;
    };
    // The crowd is initialised for maxRadius, so no agent may exceed it; the default is capped
    // too, or the fallback itself could be out of range.
    fix(p.radius, 0.01f, maxRadius, std::min(defaults.radius, maxRadius), "radius");
    fix(p.height, 0.01f, 1e4f, defaults.height, "height");
    fix(p.speed, 0.0f, 1e4f, defaults.speed, "speed");
    // The lower bound stays above zero because Update divides by the acceleration to get the
    // braking distance.
    fix(p.acceleration, 0.001f, 1e5f, defaults.acceleration, "acceleration");
    fix(p.angularSpeed, 0.0f, 1e5f, defaults.angularSpeed, "angularSpeed");
    fix(p.stoppingDistance, 0.0f, 1e5f, defaults.stoppingDistance, "stoppingDistance");
    return p;
}

// maxSpeed is passed apart from p.speed so that Update can slow an agent down without losing the
// speed its owner asked for.
dtCrowdAgentParams CrowdParams(const NavAgentParams& p, int filter, float maxSpeed) {
    dtCrowdAgentParams c{};
    c.radius = p.radius;
    c.height = p.height;
    c.maxAcceleration = p.acceleration;
    c.maxSpeed = maxSpeed;
    // DetourCrowd's customary ranges: neighbours within 12 radii, corridor
    // shortcuts looked for within 30.
    c.collisionQueryRange = p.radius * 12.0f;
    // A radius of 0.5 gives a neighbour range of 6 and a shortcut range of 15.
    c.pathOptimizationRange = p.radius * 30.0f;
    // With avoidOthers off the agent does not steer around others, though DetourCrowd's collision
    // step still pushes overlapping agents apart.
    c.separationWeight = p.avoidOthers ? 2.0f : 0.0f;
    c.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidOthers) c.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Preset 0 is the one SyncMesh tunes when it builds the crowd.
    c.obstacleAvoidanceType = 0;
    c.queryFilterType = static_cast<unsigned char>(filter);
    return c;
}

}  // namespace

// An agent's lasting record: what its owner asked for plus the last known motion, enough to put it
// into a new crowd after the old one is dropped.
struct NavAgentSim::Slot {
    bool used = false;
    // Raised each time the slot is taken, so ids of earlier occupants stop matching.
    uint32_t generation = 0;
    bool enabled = true;
    int crowdIndex = -1;  // -1: disabled, off the mesh, or no mesh
    int filter = -1;
    NavAgentParams params;
    // The speed last sent to the crowd; -1 matches no valid speed and so forces the next
    // ApplyCrowdParams to send everything.
    float appliedMaxSpeed = -1.0f;
    bool hasDestination = false;
    // Once a request is accepted this holds the point snapped to the mesh, not the one passed in.
    glm::vec3 destination{0.0f};
    // Last state read from the crowd, for readers while it is being rebuilt.
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 desiredVelocity{0.0f};
    // A horizontal unit vector kept here alone; the crowd has no notion of facing.
    glm::vec3 facing{0.0f, 0.0f, 1.0f};
    unsigned char targetState = DT_CROWDAGENT_TARGET_NONE;
    bool partial = false;
    // Refreshed by Update and returned by RemainingDistance when no live agent can be read.
    float remaining = 0.0f;
};

// The dtCrowd and the bookkeeping around it. The filter tables are separate from the dtCrowd so
// that slots keep their filter numbers across a rebuild.
struct NavAgentSim::Crowd {
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    uint32_t meshGeneration = 0;
    // Set even when no crowd could be made, so an unbaked mesh or a failed init is not retried
    // until the generation changes.
    bool built = false;
    std::array<uint32_t, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterMask{};
    // Reference counts: zero marks an entry as free, whatever mask it still holds.
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterUsers{};
    mutable std::vector<float> straight;  // scratch for remaining distances
};

NavAgentSim::NavAgentSim(const NavMesh& mesh, int maxAgents, float maxAgentRadius)
    : mesh_(mesh), maxAgents_(maxAgents), maxAgentRadius_(maxAgentRadius), crowd_(std::make_unique<Crowd>()) {
    // Both limits are repaired before SyncMesh, which passes them to dtCrowd::init.
    if (maxAgents_ < 1) {
        Log::Warning("NavAgentSim: maxAgents must be at least 1; using 128");
        maxAgents_ = 128;
    }
    if (!std::isfinite(maxAgentRadius_) || maxAgentRadius_ <= 0.0f) {
        Log::Warning("NavAgentSim: maxAgentRadius must be above 0; using 2");
        maxAgentRadius_ = 2.0f;
    }
    SyncMesh();
}

// Defined here because unique_ptr needs the complete Crowd type to delete it.
NavAgentSim::~NavAgentSim() = default;

// [SECTION] Slots and the crowd

NavAgentSim::Slot* NavAgentSim::Find(NavAgentId id, const char* operation) {
    // An id must match in slot and generation: if {2, 1} is removed and Add reuses slot 2, the new
    // agent is {2, 2} and the old id finds nothing.
    if (id.slot >= 0 && id.slot < static_cast<int>(slots_.size()) && slots_[id.slot].used &&
        slots_[id.slot].generation == id.generation) {
        return &slots_[id.slot];
    }
    Log::Warning(std::string("NavAgentSim::") + operation + ": no such agent (removed or never added)");
    return nullptr;
}

// The same test without a warning, used by the queries, which answer a stale id with a neutral
// value.
const NavAgentSim::Slot* NavAgentSim::Find(NavAgentId id) const {
    if (id.slot >= 0 && id.slot < static_cast<int>(slots_.size()) && slots_[id.slot].used &&
        slots_[id.slot].generation == id.generation) {
        return &slots_[id.slot];
    }
    return nullptr;
}

// Null unless the agent sits in a crowd built for the current mesh. After a mesh change the index
// is still set until SyncMesh runs, so the generation has to be compared too.
const dtCrowdAgent* NavAgentSim::Agent(const Slot& slot) const {
    if (slot.crowdIndex < 0 || !crowd_->crowd || crowd_->meshGeneration != mesh_.Generation()) return nullptr;
    return crowd_->crowd->getAgent(slot.crowdIndex);
}

// Does nothing while the generation matches. Otherwise it drops the crowd, forgets every crowd
// index, and puts enabled agents back at their stored positions, asking again for any destination
// they had.
void NavAgentSim::SyncMesh() {
    if (crowd_->built && crowd_->meshGeneration == mesh_.Generation()) return;
    // The old crowd points at a mesh that may be gone: drop it without reading it.
    crowd_->crowd.reset();
    crowd_->built = true;
    crowd_->meshGeneration = mesh_.Generation();
    for (Slot& slot : slots_) {
        slot.crowdIndex = -1;
        slot.appliedMaxSpeed = -1.0f;
    }
    if (!mesh_.IsBaked()) return;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(maxAgents_, maxAgentRadius_, mesh_.Internal().mesh.get())) {
        Log::Error("NavAgentSim: dtCrowd::init failed (out of memory?) for " + std::to_string(maxAgents_) + " agents");
        return;
    }
    // Avoidance samples: DetourCrowd starts every preset at 7 divisions, 2
    // rings and 5 refinements, its most thorough; 5, 2 and 2 (its demo's
    // "medium") sample about a third as often, which is what pedestrians
    // walking among a few others need.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    // Installed before the loops below, since Place and RequestMove work on crowd_->crowd.
    crowd_->crowd = std::move(crowd);
    // Filters come before agents: addAgent uses the agent's filter to find the polygon it stands
    // on.
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) {
        if (crowd_->filterUsers[i] > 0) {
            mesh_.Internal().MakeFilter(crowd_->filterMask[i], *crowd_->crowd->getEditableFilter(i));
        }
    }
    for (Slot& slot : slots_) {
        if (slot.used && slot.enabled && Place(slot, slot.position) && slot.hasDestination) RequestMove(slot);
    }
}

// Agents with equal masks share one filter, as the crowd has a fixed number of them. The whole
// table is searched for a match before a free entry is taken; -1 means neither was found.
int NavAgentSim::AcquireFilter(uint32_t mask) {
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) {
        if (crowd_->filterUsers[i] > 0 && crowd_->filterMask[i] == mask) {
            ++crowd_->filterUsers[i];
            return i;
        }
    }
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) {
        if (crowd_->filterUsers[i] == 0) {
            crowd_->filterUsers[i] = 1;
            crowd_->filterMask[i] = mask;
            // Without a crowd only the mask is recorded, and SyncMesh fills in the filter when it
            // builds one.
            if (crowd_->crowd) mesh_.Internal().MakeFilter(mask, *crowd_->crowd->getEditableFilter(i));
            return i;
        }
    }
    Log::Warning("NavAgentSim: agents already use " + std::to_string(DT_CROWD_MAX_QUERY_FILTER_TYPE) +
                 " different area masks, the most DetourCrowd supports");
    return -1;
}

void NavAgentSim::ReleaseFilter(int filter) {
    if (filter >= 0) --crowd_->filterUsers[filter];
}

// Skips the crowd call when the speed is unchanged. A caller that altered other parameters must
// first set appliedMaxSpeed to -1.
void NavAgentSim::ApplyCrowdParams(Slot& slot, float maxSpeed) {
    if (slot.crowdIndex < 0 || slot.appliedMaxSpeed == maxSpeed) return;
    const dtCrowdAgentParams params = CrowdParams(slot.params, slot.filter, maxSpeed);
    crowd_->crowd->updateAgentParameters(slot.crowdIndex, &params);
    slot.appliedMaxSpeed = maxSpeed;
}

// Expects a slot that is not in the crowd, since a current index would be overwritten and its
// agent never removed. On failure the slot is left unplaced with its position untouched.
bool NavAgentSim::Place(Slot& slot, glm::vec3 position) {
    if (!crowd_->crowd) return false;
    const dtCrowdAgentParams params = CrowdParams(slot.params, slot.filter, slot.params.speed);
    const int index = crowd_->crowd->addAgent(&position.x, &params);
    if (index < 0) {
        Log::Warning("NavAgentSim: the crowd is full (" + std::to_string(maxAgents_) + " agents)");
        return false;
    }
    const dtCrowdAgent* agent = crowd_->crowd->getAgent(index);
    // addAgent takes up an entry even when no polygon is near, marking it invalid; it must be
    // removed or it would use up room in the crowd.
    if (agent->state == DT_CROWDAGENT_STATE_INVALID) {
        crowd_->crowd->removeAgent(index);
        return false;
    }
    // Set before Store, which finds the agent through this index and then replaces the slot's
    // position with the one snapped to the mesh.
    slot.crowdIndex = index;
    slot.appliedMaxSpeed = slot.params.speed;
    Store(slot);
    return true;
}

// Keeps position, facing and destination so the agent can be placed again later. Calling it on an
// unplaced slot only clears the velocities.
void NavAgentSim::Unplace(Slot& slot) {
    if (slot.crowdIndex >= 0 && crowd_->crowd) crowd_->crowd->removeAgent(slot.crowdIndex);
    slot.crowdIndex = -1;
    slot.velocity = slot.desiredVelocity = glm::vec3(0.0f);
}

bool NavAgentSim::RequestMove(Slot& slot) {
    if (slot.crowdIndex < 0 || !crowd_->crowd) return false;
    // A slot without a filter has -1, which is raised to 0 to stay a valid index.
    const dtQueryFilter* filter = crowd_->crowd->getFilter(std::max(slot.filter, 0));
    dtPolyRef ref = 0;
    float nearest[3];
    crowd_->crowd->getNavMeshQuery()->findNearestPoly(&slot.destination.x, crowd_->crowd->getQueryHalfExtents(), filter,
                                                      &ref, nearest);
    // The reference stays 0 when no allowed polygon lies within the crowd's search extents.
    // Failure here leaves the slot as it was, which SetDestination relies on.
    if (!ref || !crowd_->crowd->requestMoveTarget(slot.crowdIndex, ref, nearest)) return false;
    slot.destination = Vec(nearest);
    slot.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    return true;
}

// Without a live agent the earlier values stay, which is what makes them usable as a fallback.
void NavAgentSim::Store(Slot& slot) const {
    const dtCrowdAgent* agent = Agent(slot);
    if (!agent) return;
    slot.position = Vec(agent->npos);
    slot.velocity = Vec(agent->vel);
    slot.desiredVelocity = Vec(agent->nvel);
    slot.targetState = agent->targetState;
    slot.partial = agent->partial;
}

// Measures the way left along the path. With `exact` off it settles for a lower bound made from
// the few corners the crowd already knows, which saves a path query per agent.
float NavAgentSim::Remaining(const dtCrowdAgent& agent, bool exact) const {
    if (agent.targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
    const glm::vec3 position = Vec(agent.npos);
    const glm::vec3 target = Vec(agent.corridor.getTarget());
    float sum = 0.0f;
    glm::vec3 at = position;
    for (int i = 0; i < agent.ncorners; ++i) {
        const glm::vec3 corner = Vec(&agent.cornerVerts[i * 3]);
        sum += glm::distance(at, corner);
        at = corner;
    }
    const bool endSeen = agent.ncorners > 0 && (agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END);
    if (endSeen) return sum;
    // The rest of the way is at least the straight line from the last corner.
    const float lowerBound = sum + glm::distance(at, target);
    const dtNavMeshQuery* query = mesh_.Internal().navQuery.get();
    if (!exact || !query) return lowerBound;
    const int count = agent.corridor.getPathCount();
    std::vector<float>& verts = crowd_->straight;
    // Three floats for each of at most count + 2 points, the same limit given to findStraightPath:
    // 10 polygons need 36 floats. The buffer is reused between calls.
    verts.resize((static_cast<size_t>(count) + 2) * 3);
    int corners = 0;
    query->findStraightPath(&position.x, &target.x, agent.corridor.getPath(), count, verts.data(), nullptr, nullptr,
                            &corners, count + 2, 0);
    if (corners == 0) return lowerBound;
    float length = 0.0f;
    for (int i = 1; i < corners; ++i) length += glm::distance(Vec(&verts[(i - 1) * 3]), Vec(&verts[i * 3]));
    return std::max(length, lowerBound);
}

// [SECTION] Agents

NavAgentId NavAgentSim::Add(glm::vec3 position, const NavAgentParams& params) {
    SyncMesh();
    int index = -1;
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        if (!slots_[i].used) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        // maxAgents bounds the crowd, not the agents: a disabled agent keeps
        // its slot but takes no place in the crowd.
        slots_.emplace_back();
        index = static_cast<int>(slots_.size()) - 1;
    }
    Slot& slot = slots_[index];
    // Read before the slot is reset, because Slot{} would put the generation back to 0 and let old
    // ids match again.
    const uint32_t generation = slot.generation + 1;
    slot = Slot{};
    slot.used = true;
    slot.generation = generation;
    slot.params = Checked(params, maxAgentRadius_);
    slot.filter = AcquireFilter(slot.params.areaMask);
    // No filter is left for this mask, so the slot is handed back and the caller gets a default
    // id.
    if (slot.filter < 0) {
        slot.used = false;
        return {};
    }
    // Stored even if placing fails, so a later rebuild can try again from here.
    slot.position = position;
    if (!Place(slot, position) && mesh_.IsBaked()) {
        Log::Warning("NavAgentSim::Add: no mesh near (" + std::to_string(position.x) + ", " +
                     std::to_string(position.y) + ", " + std::to_string(position.z) +
                     "); the agent waits off the mesh until warped");
    }
    return {index, slot.generation};
}

// The generation is left alone here; the next Add to take this slot raises it.
void NavAgentSim::Remove(NavAgentId id) {
    Slot* slot = Find(id, "Remove");
    if (!slot) return;
    Unplace(*slot);
    ReleaseFilter(slot->filter);
    slot->used = false;
}

bool NavAgentSim::Exists(NavAgentId id) const { return Find(id) != nullptr; }

// Counts disabled agents and those off the mesh as well.
int NavAgentSim::Count() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used; }));
}

void NavAgentSim::Update(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        Log::Warning("NavAgentSim::Update: dt " + std::to_string(dt) + " must be a finite, non-negative time");
        return;
    }
    // Runs before the test for a zero dt, so Update(0) still picks up a changed mesh.
    SyncMesh();
    if (dt == 0.0f || !crowd_->crowd) return;
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) {
        if (crowd_->filterUsers[i] > 0) {
            mesh_.Internal().MakeFilter(crowd_->filterMask[i], *crowd_->crowd->getEditableFilter(i));
        }
    }
    // Cap each agent's speed so it can still brake to a stop at its stopping
    // distance: v = sqrt(2 a d), d being what is left before that point.
    for (Slot& slot : slots_) {
        if (!slot.used || slot.crowdIndex < 0) continue;
        const dtCrowdAgent& agent = *crowd_->crowd->getAgent(slot.crowdIndex);
        float maxSpeed = slot.params.speed;
        if (slot.hasDestination && agent.targetState == DT_CROWDAGENT_TARGET_VALID) {
            const float a = slot.params.acceleration;
            // At speed 4 and acceleration 8 this is 16 / 16 = 1 metre.
            const float brakingDistance = maxSpeed * maxSpeed / (2.0f * a);
            float remaining = Remaining(agent, false);
            // The cheap distance never exceeds the real one by this measure, so an agent near its
            // stop is caught early rather than late; only then, with a metre to spare, is the
            // exact path length worth its query.
            if (remaining - slot.params.stoppingDistance <= brakingDistance + 1.0f) {
                remaining = Remaining(agent, true);
            }
            slot.remaining = remaining;
            const float left = remaining - slot.params.stoppingDistance;
            // With acceleration 8, 1 metre left allows sqrt(16) = 4 and 0.25 metres allows 2. The
            // arrival test also keeps a negative value out of the square root.
            maxSpeed = left <= kArrived ? 0.0f : std::min(maxSpeed, std::sqrt(2.0f * a * left));
        }
        // Agents without a valid target get their full speed back here, undoing an earlier braking
        // limit.
        ApplyCrowdParams(slot, maxSpeed);
    }
    crowd_->crowd->update(dt, nullptr);
    for (Slot& slot : slots_) {
        if (!slot.used || slot.crowdIndex < 0) continue;
        Store(slot);
        if (!slot.params.updateRotation) continue;
        const glm::vec2 v(slot.velocity.x, slot.velocity.z);
        // Nearly still, the velocity's direction is mostly noise, so the agent keeps facing the
        // way it did.
        if (glm::length(v) < 0.05f) continue;
        const glm::vec2 want = glm::normalize(v);
        const glm::vec2 have(slot.facing.x, slot.facing.z);
        // Cross product over dot product gives the signed angle from -pi to pi, so the agent turns
        // the shorter way.
        const float turn = std::atan2(have.x * want.y - have.y * want.x, glm::dot(have, want));
        const float step = slot.params.angularSpeed * std::numbers::pi_v<float> / 180.0f * dt;
        // At 120 degrees a second and a dt of 0.1 the step is 12 degrees, so a 90 degree turn is
        // spread over several updates.
        const float applied = std::clamp(turn, -step, step);
        const float c = std::cos(applied), s = std::sin(applied);
        slot.facing = glm::vec3(have.x * c - have.y * s, 0.0f, have.x * s + have.y * c);
    }
}

// [SECTION] Destinations

bool NavAgentSim::SetDestination(NavAgentId id, glm::vec3 destination) {
    SyncMesh();
    Slot* slot = Find(id, "SetDestination");
    // An agent off the mesh or disabled is refused, and the destination is not remembered for
    // later.
    if (!slot || !slot->enabled || slot->crowdIndex < 0) return false;
    // RequestMove reads its goal from the slot, so the new one is written first and taken back if
    // refused; an earlier destination then stays in force.
    const glm::vec3 previous = slot->destination;
    slot->destination = destination;
    if (!RequestMove(*slot)) {
        slot->destination = previous;
        return false;
    }
    slot->hasDestination = true;
    return true;
}

void NavAgentSim::ResetPath(NavAgentId id) {
    SyncMesh();
    Slot* slot = Find(id, "ResetPath");
    if (!slot) return;
    // Only the flag is cleared: Destination still returns the last point, but rebuilds and warps
    // no longer ask for it.
    slot->hasDestination = false;
    slot->remaining = 0.0f;
    slot->targetState = DT_CROWDAGENT_TARGET_NONE;
    if (slot->crowdIndex >= 0) crowd_->crowd->resetMoveTarget(slot->crowdIndex);
}

glm::vec3 NavAgentSim::Destination(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot ? slot->destination : glm::vec3(0.0f);
}

bool NavAgentSim::PathPending(NavAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot || !slot->hasDestination) return false;
    const dtCrowdAgent* agent = Agent(*slot);
    return Pending(agent ? agent->targetState : slot->targetState);
}

bool NavAgentSim::HasPath(NavAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot || !slot->hasDestination) return false;
    const dtCrowdAgent* agent = Agent(*slot);
    return (agent ? agent->targetState : slot->targetState) == DT_CROWDAGENT_TARGET_VALID;
}

NavPathStatus NavAgentSim::PathStatus(NavAgentId id) const {
    // HasPath has already checked the id, so the Find below cannot return null.
    if (!HasPath(id)) return NavPathStatus::Invalid;
    const Slot& slot = *Find(id);
    const dtCrowdAgent* agent = Agent(slot);
    return (agent ? agent->partial : slot.partial) ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavAgentSim::RemainingDistance(NavAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot || !slot->hasDestination) return 0.0f;
    const dtCrowdAgent* agent = Agent(*slot);
    return agent ? Remaining(*agent, true) : slot->remaining;
}

// [SECTION] Position, motion and state

glm::vec3 NavAgentSim::Position(NavAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot) return glm::vec3(0.0f);
    const dtCrowdAgent* agent = Agent(*slot);
    return agent ? Vec(agent->npos) : slot->position;
}

bool NavAgentSim::Warp(NavAgentId id, glm::vec3 position) {
    SyncMesh();
    Slot* slot = Find(id, "Warp");
    if (!slot) return false;
    if (!slot->enabled) {
        // A disabled agent is not in the crowd, so the mesh is asked directly. Twice the largest
        // radius equals the crowd's own horizontal search extent: a maximum of 2 reaches 4 metres.
        const float reach = 2.0f * maxAgentRadius_;
        if (auto hit = mesh_.SamplePosition(position, reach, slot->params.areaMask)) {
            slot->position = hit->position;
            return true;
        }
        return false;
    }
    const glm::vec3 before = Position(id);
    const bool wasPlaced = slot->crowdIndex >= 0;
    Unplace(*slot);
    if (!Place(*slot, position)) {
        // Placing failed, so the agent goes back to where it stood. It is a new crowd agent there
        // and has no target, which is why the move is requested again.
        if (wasPlaced) Place(*slot, before);
        if (slot->crowdIndex >= 0 && slot->hasDestination) RequestMove(*slot);
        return false;
    }
    if (slot->hasDestination) RequestMove(*slot);
    return true;
}

bool NavAgentSim::IsOnNavMesh(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot && Agent(*slot) != nullptr;
}

glm::vec3 NavAgentSim::Velocity(NavAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot) return glm::vec3(0.0f);
    const dtCrowdAgent* agent = Agent(*slot);
    return agent ? Vec(agent->vel) : slot->velocity;
}

glm::vec3 NavAgentSim::DesiredVelocity(NavAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot) return glm::vec3(0.0f);
    const dtCrowdAgent* agent = Agent(*slot);
    return agent ? Vec(agent->nvel) : slot->desiredVelocity;
}

glm::vec3 NavAgentSim::Facing(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot ? slot->facing : glm::vec3(0.0f, 0.0f, 1.0f);
}

void NavAgentSim::SetFacing(NavAgentId id, glm::vec3 direction) {
    Slot* slot = Find(id, "SetFacing");
    if (!slot) return;
    const glm::vec2 flat(direction.x, direction.z);
    // A vertical or zero direction has no heading and normalising it would divide by zero.
    // Otherwise the height is dropped: (3, 5, 4) becomes (0.6, 0, 0.8).
    if (!std::isfinite(flat.x) || !std::isfinite(flat.y) || glm::length(flat) < 1e-6f) {
        Log::Warning("NavAgentSim::SetFacing: the direction needs a horizontal part");
        return;
    }
    const glm::vec2 unit = glm::normalize(flat);
    slot->facing = glm::vec3(unit.x, 0.0f, unit.y);
}

bool NavAgentSim::IsEnabled(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot && slot->enabled;
}

void NavAgentSim::SetEnabled(NavAgentId id, bool enabled) {
    SyncMesh();
    Slot* slot = Find(id, "SetEnabled");
    if (!slot || slot->enabled == enabled) return;
    slot->enabled = enabled;
    if (!enabled) {
        // Store needs the crowd index that Unplace clears, so the final position has to be saved
        // first.
        Store(*slot);
        Unplace(*slot);
        return;
    }
    // The destination outlives being disabled, so the agent resumes its trip. If no mesh is near
    // it stays enabled but unplaced.
    if (Place(*slot, slot->position) && slot->hasDestination) RequestMove(*slot);
}

const NavAgentParams& NavAgentSim::Params(NavAgentId id) const {
    static const NavAgentParams none;
    const Slot* slot = Find(id);
    return slot ? slot->params : none;
}

void NavAgentSim::SetParams(NavAgentId id, const NavAgentParams& params) {
    SyncMesh();
    Slot* slot = Find(id, "SetParams");
    if (!slot) return;
    NavAgentParams checked = Checked(params, maxAgentRadius_);
    const bool maskChanged = checked.areaMask != slot->params.areaMask;
    if (maskChanged) {
        // The new filter is acquired before the old one is released, so a refusal leaves the agent
        // with a working filter; its old mask is kept while the other new parameters still apply.
        const int filter = AcquireFilter(checked.areaMask);
        if (filter < 0) {
            checked.areaMask = slot->params.areaMask;
        } else {
            ReleaseFilter(slot->filter);
            slot->filter = filter;
        }
    }
    slot->params = checked;
    // Forces the update even when the speed is the same, since radius or flags may differ. The
    // next Update works out the braking limit again.
    slot->appliedMaxSpeed = -1.0f;
    ApplyCrowdParams(*slot, checked.speed);
    // The target polygon was chosen under the old mask, so it is looked up again with the new
    // filter.
    if (maskChanged && slot->hasDestination) RequestMove(*slot);
}

}  // namespace korveld
