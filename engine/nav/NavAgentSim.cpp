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

struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

// Closer than this to the stopping point counts as arrived (metres).
constexpr float kArrived = 0.01f;

glm::vec3 Vec(const float* v) { return {v[0], v[1], v[2]}; }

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
    fix(p.radius, 0.01f, maxRadius, std::min(defaults.radius, maxRadius), "radius");
    fix(p.height, 0.01f, 1e4f, defaults.height, "height");
    fix(p.speed, 0.0f, 1e4f, defaults.speed, "speed");
    fix(p.acceleration, 0.001f, 1e5f, defaults.acceleration, "acceleration");
    fix(p.angularSpeed, 0.0f, 1e5f, defaults.angularSpeed, "angularSpeed");
    fix(p.stoppingDistance, 0.0f, 1e5f, defaults.stoppingDistance, "stoppingDistance");
    return p;
}

// Far agents steer straight for their next corner (no sampled avoidance
// velocities) and skip the per-step raycast that shortens their corridor.
dtCrowdAgentParams CrowdParams(const NavAgentParams& p, int filter, float maxSpeed, bool far) {
    dtCrowdAgentParams c{};
    c.radius = p.radius;
    c.height = p.height;
    c.maxAcceleration = p.acceleration;
    c.maxSpeed = maxSpeed;
    // DetourCrowd's customary ranges: neighbours within 12 radii, corridor
    // shortcuts looked for within 30.
    c.collisionQueryRange = p.radius * 12.0f;
    c.pathOptimizationRange = p.radius * 30.0f;
    c.separationWeight = p.avoidOthers ? 2.0f : 0.0f;
    c.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    if (!far) c.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    if (p.avoidOthers) c.updateFlags |= DT_CROWD_SEPARATION;
    if (p.avoidOthers && !far) c.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    c.obstacleAvoidanceType = 0;
    c.queryFilterType = static_cast<unsigned char>(filter);
    return c;
}

}  // namespace

struct NavAgentSim::Slot {
    bool used = false;
    uint32_t generation = 0;
    bool enabled = true;
    int crowdIndex = -1;  // -1: disabled, off the mesh, or no mesh
    int filter = -1;
    NavAgentParams params;
    float appliedMaxSpeed = -1.0f;
    bool appliedFar = false;
    bool far = false;  // stepped every farInterval-th update
    int pass = -1;     // this update's crowd pass: -1 none, 0 the near agents, 1 and up far ones
    bool hasDestination = false;
    glm::vec3 destination{0.0f};
    // Last state read from the crowd, for readers while it is being rebuilt.
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 desiredVelocity{0.0f};
    glm::vec3 facing{0.0f, 0.0f, 1.0f};
    unsigned char targetState = DT_CROWDAGENT_TARGET_NONE;
    bool partial = false;
    float remaining = 0.0f;
};

struct NavAgentSim::Crowd {
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    uint32_t meshGeneration = 0;
    bool built = false;
    std::array<uint32_t, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterMask{};
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterUsers{};
    mutable std::vector<float> straight;  // scratch for remaining distances
};

NavAgentSim::NavAgentSim(const NavMesh& mesh, int maxAgents, float maxAgentRadius)
    : mesh_(mesh), maxAgents_(maxAgents), maxAgentRadius_(maxAgentRadius), crowd_(std::make_unique<Crowd>()),
      turnTime_(1, 0.0f) {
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

NavAgentSim::~NavAgentSim() = default;

// [SECTION] Slots and the crowd

NavAgentSim::Slot* NavAgentSim::Find(NavAgentId id, const char* operation) {
    if (id.slot >= 0 && id.slot < static_cast<int>(slots_.size()) && slots_[id.slot].used &&
        slots_[id.slot].generation == id.generation) {
        return &slots_[id.slot];
    }
    Log::Warning(std::string("NavAgentSim::") + operation + ": no such agent (removed or never added)");
    return nullptr;
}

const NavAgentSim::Slot* NavAgentSim::Find(NavAgentId id) const {
    if (id.slot >= 0 && id.slot < static_cast<int>(slots_.size()) && slots_[id.slot].used &&
        slots_[id.slot].generation == id.generation) {
        return &slots_[id.slot];
    }
    return nullptr;
}

const dtCrowdAgent* NavAgentSim::Agent(const Slot& slot) const {
    if (slot.crowdIndex < 0 || !crowd_->crowd || crowd_->meshGeneration != mesh_.Generation()) return nullptr;
    return crowd_->crowd->getAgent(slot.crowdIndex);
}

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
    crowd_->crowd = std::move(crowd);
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) {
        if (crowd_->filterUsers[i] > 0) {
            mesh_.Internal().MakeFilter(crowd_->filterMask[i], *crowd_->crowd->getEditableFilter(i));
        }
    }
    for (Slot& slot : slots_) {
        if (slot.used && slot.enabled && Place(slot, slot.position) && slot.hasDestination) RequestMove(slot);
    }
}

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

void NavAgentSim::ApplyCrowdParams(Slot& slot, float maxSpeed, bool far) {
    if (slot.crowdIndex < 0 || (slot.appliedMaxSpeed == maxSpeed && slot.appliedFar == far)) return;
    const dtCrowdAgentParams params = CrowdParams(slot.params, slot.filter, maxSpeed, far);
    crowd_->crowd->updateAgentParameters(slot.crowdIndex, &params);
    slot.appliedMaxSpeed = maxSpeed;
    slot.appliedFar = far;
}

bool NavAgentSim::Place(Slot& slot, glm::vec3 position) {
    if (!crowd_->crowd) return false;
    const dtCrowdAgentParams params = CrowdParams(slot.params, slot.filter, slot.params.speed, false);
    const int index = crowd_->crowd->addAgent(&position.x, &params);
    if (index < 0) {
        Log::Warning("NavAgentSim: the crowd is full (" + std::to_string(maxAgents_) + " agents)");
        return false;
    }
    const dtCrowdAgent* agent = crowd_->crowd->getAgent(index);
    if (agent->state == DT_CROWDAGENT_STATE_INVALID) {
        crowd_->crowd->removeAgent(index);
        return false;
    }
    slot.crowdIndex = index;
    slot.appliedMaxSpeed = slot.params.speed;
    slot.appliedFar = slot.far = false;
    Store(slot);
    return true;
}

void NavAgentSim::Unplace(Slot& slot) {
    if (slot.crowdIndex >= 0 && crowd_->crowd) crowd_->crowd->removeAgent(slot.crowdIndex);
    slot.crowdIndex = -1;
    slot.velocity = slot.desiredVelocity = glm::vec3(0.0f);
}

bool NavAgentSim::RequestMove(Slot& slot) {
    if (slot.crowdIndex < 0 || !crowd_->crowd) return false;
    const dtQueryFilter* filter = crowd_->crowd->getFilter(std::max(slot.filter, 0));
    dtPolyRef ref = 0;
    float nearest[3];
    crowd_->crowd->getNavMeshQuery()->findNearestPoly(&slot.destination.x, crowd_->crowd->getQueryHalfExtents(), filter,
                                                      &ref, nearest);
    if (!ref || !crowd_->crowd->requestMoveTarget(slot.crowdIndex, ref, nearest)) return false;
    slot.destination = Vec(nearest);
    slot.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    return true;
}

void NavAgentSim::Store(Slot& slot) const {
    const dtCrowdAgent* agent = Agent(slot);
    if (!agent) return;
    slot.position = Vec(agent->npos);
    slot.velocity = Vec(agent->vel);
    slot.desiredVelocity = Vec(agent->nvel);
    slot.targetState = agent->targetState;
    slot.partial = agent->partial;
}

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
    const uint32_t generation = slot.generation + 1;
    slot = Slot{};
    slot.used = true;
    slot.generation = generation;
    slot.params = Checked(params, maxAgentRadius_);
    slot.filter = AcquireFilter(slot.params.areaMask);
    if (slot.filter < 0) {
        slot.used = false;
        return {};
    }
    slot.position = position;
    if (!Place(slot, position) && mesh_.IsBaked()) {
        Log::Warning("NavAgentSim::Add: no mesh near (" + std::to_string(position.x) + ", " +
                     std::to_string(position.y) + ", " + std::to_string(position.z) +
                     "); the agent waits off the mesh until warped");
    }
    return {index, slot.generation};
}

void NavAgentSim::Remove(NavAgentId id) {
    Slot* slot = Find(id, "Remove");
    if (!slot) return;
    Unplace(*slot);
    ReleaseFilter(slot->filter);
    slot->used = false;
}

bool NavAgentSim::Exists(NavAgentId id) const { return Find(id) != nullptr; }

int NavAgentSim::Count() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used; }));
}

void NavAgentSim::Update(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        Log::Warning("NavAgentSim::Update: dt " + std::to_string(dt) + " must be a finite, non-negative time");
        return;
    }
    SyncMesh();
    if (dt == 0.0f || !crowd_->crowd) return;
    lastDt_ = dt;
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) {
        if (crowd_->filterUsers[i] > 0) {
            mesh_.Internal().MakeFilter(crowd_->filterMask[i], *crowd_->crowd->getEditableFilter(i));
        }
    }
    // Far agents take turns: those of turn t (slot index modulo the interval)
    // are stepped together, with the time gathered since their last step.
    const int interval = static_cast<int>(turnTime_.size());
    const int wanted = focus_ ? detail_.farInterval : 1;
    for (float& t : turnTime_) t += dt;
    std::vector<float> passTime{dt};
    const int due = static_cast<int>(updates_++ % static_cast<uint64_t>(interval));
    if (wanted != interval) {
        // The interval changed: every far agent catches up now and counts as
        // near until its first turn under the new interval.
        for (float t : turnTime_) passTime.push_back(t);
    } else {
        passTime.push_back(turnTime_[due]);
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        slot.pass = -1;
        if (!slot.used || slot.crowdIndex < 0) continue;
        const int turn = static_cast<int>(i) % interval;
        if (!slot.far) {
            slot.pass = 0;
        } else if (wanted != interval) {
            slot.pass = 1 + turn;
        } else if (turn == due) {
            slot.pass = 1;
        }
        if (slot.pass >= 0) CapSpeed(slot, slot.pass > 0);
    }
    for (int pass = 0; pass < static_cast<int>(passTime.size()); ++pass) StepPass(passTime[pass], pass);
    if (wanted != interval) {
        for (Slot& slot : slots_) slot.far = false;
        turnTime_.assign(static_cast<size_t>(wanted), 0.0f);
        updates_ = 0;
        return;
    }
    turnTime_[due] = 0.0f;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].pass >= 0 && static_cast<int>(i) % interval == due) Classify(slots_[i]);
    }
}

// Caps the agent's speed so it can still brake to a stop at its stopping
// distance: v = sqrt(2 a d), d being what is left before that point.
void NavAgentSim::CapSpeed(Slot& slot, bool far) {
    const dtCrowdAgent& agent = *crowd_->crowd->getAgent(slot.crowdIndex);
    float maxSpeed = slot.params.speed;
    if (slot.hasDestination && agent.targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float a = slot.params.acceleration;
        const float brakingDistance = maxSpeed * maxSpeed / (2.0f * a);
        float remaining = Remaining(agent, false);
        if (remaining - slot.params.stoppingDistance <= brakingDistance + 1.0f) remaining = Remaining(agent, true);
        slot.remaining = remaining;
        const float left = remaining - slot.params.stoppingDistance;
        maxSpeed = left <= kArrived ? 0.0f : std::min(maxSpeed, std::sqrt(2.0f * a * left));
    }
    ApplyCrowdParams(slot, maxSpeed, far);
}

// One crowd step of the agents in the given pass; the others sit it out (an
// inactive crowd agent is neither moved nor seen by its neighbours).
void NavAgentSim::StepPass(float dt, int pass) {
    dtCrowd& crowd = *crowd_->crowd;
    bool any = false, others = false;
    for (const Slot& slot : slots_) {
        if (slot.crowdIndex < 0) continue;
        any = any || slot.pass == pass;
        others = others || slot.pass != pass;
    }
    if (!any) return;
    if (others) {
        for (const Slot& slot : slots_) {
            if (slot.crowdIndex >= 0 && slot.pass != pass) crowd.getEditableAgent(slot.crowdIndex)->active = false;
        }
    }
    crowd.update(dt, nullptr);
    // Back at once: the crowd hands inactive places to new agents.
    if (others) {
        for (const Slot& slot : slots_) {
            if (slot.crowdIndex >= 0 && slot.pass != pass) crowd.getEditableAgent(slot.crowdIndex)->active = true;
        }
    }
    for (Slot& slot : slots_) {
        if (slot.crowdIndex < 0 || slot.pass != pass) continue;
        Store(slot);
        Turn(slot, dt);
    }
}

void NavAgentSim::Turn(Slot& slot, float dt) {
    if (!slot.params.updateRotation) return;
    const glm::vec2 v(slot.velocity.x, slot.velocity.z);
    if (glm::length(v) < 0.05f) return;
    const glm::vec2 want = glm::normalize(v);
    const glm::vec2 have(slot.facing.x, slot.facing.z);
    const float turn = std::atan2(have.x * want.y - have.y * want.x, glm::dot(have, want));
    const float step = slot.params.angularSpeed * std::numbers::pi_v<float> / 180.0f * dt;
    const float applied = std::clamp(turn, -step, step);
    const float c = std::cos(applied), s = std::sin(applied);
    slot.facing = glm::vec3(have.x * c - have.y * s, 0.0f, have.x * s + have.y * c);
}

// Near or far for the coming turn. Agents waiting for a path stay near: the
// crowd keeps a finished path for only two steps. Agents that could reach
// their braking point within the next far step stay near too, so they stop
// where they should.
void NavAgentSim::Classify(Slot& slot) {
    const dtCrowdAgent& agent = *crowd_->crowd->getAgent(slot.crowdIndex);
    bool far = false;
    if (focus_ && detail_.farInterval > 1) {
        const glm::vec2 d(agent.npos[0] - focus_->x, agent.npos[2] - focus_->z);
        far = glm::dot(d, d) > detail_.nearDistance * detail_.nearDistance && !Pending(agent.targetState);
    }
    if (far && slot.hasDestination && agent.targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float v = slot.params.speed;
        const float braking = v * v / (2.0f * slot.params.acceleration);
        const float window = v * turnTime_.size() * std::max(lastDt_, 1.0f / 30.0f);
        far = Remaining(agent, false) - slot.params.stoppingDistance > braking + window + 1.0f;
    }
    slot.far = far;
}

// [SECTION] Detail by distance

void NavAgentSim::SetFocus(std::optional<glm::vec3> point) {
    if (point && !(std::isfinite(point->x) && std::isfinite(point->y) && std::isfinite(point->z))) {
        Log::Warning("NavAgentSim::SetFocus: the point must be finite; the focus is unchanged");
        return;
    }
    focus_ = point;
}

void NavAgentSim::SetDetail(const NavDetailSettings& detail) {
    const NavDetailSettings defaults;
    NavDetailSettings d = detail;
    if (!std::isfinite(d.nearDistance) || d.nearDistance < 0.0f) {
        Log::Warning("NavAgentSim::SetDetail: nearDistance " + std::to_string(d.nearDistance) +
                     " must be a finite distance; using " + std::to_string(defaults.nearDistance));
        d.nearDistance = defaults.nearDistance;
    }
    if (d.farInterval < 1 || d.farInterval > 60) {
        Log::Warning("NavAgentSim::SetDetail: farInterval " + std::to_string(d.farInterval) +
                     " is outside 1..60; using " + std::to_string(defaults.farInterval));
        d.farInterval = defaults.farInterval;
    }
    detail_ = d;
}

bool NavAgentSim::IsFar(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot && slot->crowdIndex >= 0 && slot->far;
}

// [SECTION] Destinations

bool NavAgentSim::SetDestination(NavAgentId id, glm::vec3 destination) {
    SyncMesh();
    Slot* slot = Find(id, "SetDestination");
    if (!slot || !slot->enabled || slot->crowdIndex < 0) return false;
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
        Store(*slot);
        Unplace(*slot);
        return;
    }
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
        const int filter = AcquireFilter(checked.areaMask);
        if (filter < 0) {
            checked.areaMask = slot->params.areaMask;
        } else {
            ReleaseFilter(slot->filter);
            slot->filter = filter;
        }
    }
    slot->params = checked;
    slot->appliedMaxSpeed = -1.0f;
    ApplyCrowdParams(*slot, checked.speed, slot->far);
    if (maskChanged && slot->hasDestination) RequestMove(*slot);
}

}  // namespace korveld
