/*
 * Moves vehicles and pedestrians between idle and live through state kept in the AIContoller: the
 * two instanced lists, the created counts and the live counts. Start launches two sequences that
 * fill the lists with inactive objects, and each raises its own flag when its pool is full. Update
 * places nothing of a kind until that flag is up, then hands idle members to the two Repool
 * methods, which check the spot, pose the object and activate it. An object is idle exactly when
 * its activeSelf is false, so activation is what takes it out of the pool.
 */
#include "game/traffic/CreateAI.h"

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/traffic/AICharacterControl.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/AIVehicle.h"
#include "game/traffic/Node.h"

namespace korveld {

KORVELD_COMPONENT(CreateAI);

namespace {

const std::string kPoolVehicleName = "AIVehicle";

// A point uniformly inside the unit sphere.
Vector3 InsideUnitSphere() {
    // Draws from the enclosing cube and rejects points outside the sphere, which keeps the density
    // even; about half the draws pass. (0.5, 0.5, 0.5) gives 0.75 and is kept, (0.9, 0.9, 0.9)
    // gives 2.43 and is drawn again.
    for (;;) {
        Vector3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

// Colliders meeting the sphere, into `out` (cleared); `ids` is scratch.
void Overlap(const Vector3& center, float radius, uint32_t mask, bool triggers, std::vector<ColliderId>& ids,
             std::vector<Collider*>& out) {
    PhysicsSystem& physics = WorldService<PhysicsSystem>();
    physics.Flush();
    ids.clear();
    out.clear();
    physics.world().OverlapSphere(center, radius, mask, triggers, ids);
    for (ColliderId id : ids)
        if (Collider* c = physics.ColliderOf(id)) out.push_back(c);
}

// True at the first collider carrying either tag; an empty list gives false, so an empty spot
// counts as free.
bool TaggedAny(const std::vector<Collider*>& colliders, const std::string& a, const std::string& b) {
    for (Collider* c : colliders)
        if (c->gameObject().CompareTag(a) || c->gameObject().CompareTag(b)) return true;
    return false;
}

// A null target leaves the rotation as it was.
void Face(Transform& t, GameObject* target) {
    if (target) t.LookAt(target->transform().position(), Vector3(0, 1, 0));
}

}  // namespace

void CreateAI::Start() {
    createVehicles = false;
    createHumans = false;
    cam = Camera::main();
    StartSequence(CreateAllVehiclesSequence());
    StartSequence(CreateAllHumansSequence());
}

// Each call replaces the contents of nodes, which the pool filling and Update share, so neither
// may count on an earlier search.
void CreateAI::FindNodes(float radius) {
    // Lane nodes are trigger volumes: they block nothing, so the search asks for triggers.
    Overlap(transform().position(), radius, nodeMask, true, ids_, nodes);
}

// Tests the world box of the node's collider, so a node partly inside the frustum already counts
// as in view.
bool CreateAI::InView(const Frustum& view, const Collider& collider) const {
    const Aabb box = collider.bounds();
    return view.Intersects(Bounds::MinMax(box.min, box.max));
}

// Each pass creates one vehicle per qualifying node and then yields a frame, until the created
// count reaches maxVehicles. CreateVehicle refuses beyond that cap, so a pass cannot overshoot:
// with 18 of 20 created and five nodes qualifying, two are made and three calls return. With
// createAllVehiclesOnStart off the loop adds nothing but keeps waiting for the count.
Sequence CreateAI::CreateAllVehiclesSequence() {
    for (;;) {
        AIContoller* settings = AIContoller::Instance();
        if (createAllVehiclesOnStart && settings) {
            FindNodes(settings->areaRadiusToGenerateVehicleTraffic);
            const Vector3 here = transform().position();
            // The empty frustum only stands in when there is no camera; the cam test below then
            // fails before InView is reached.
            const Frustum view = cam ? cam->frustum() : Frustum{};
            for (Collider* c : nodes) {
                const float d = math::Distance(here, c->transform().position());
                if (d > settings->vehicleTrafficRangeMinDistance && d < settings->vehicleTrafficRangeMaxDistance &&
                    c->gameObject().GetComponent<Node>() && !settings->vehiclesTemplates.empty() && cam &&
                    !InView(view, *c))
                    CreateVehicle(&c->gameObject());
            }
        }
        co_await EndOfFrame();
        // Fetched again because the instance may have changed while the sequence was suspended.
        settings = AIContoller::Instance();
        if (settings && settings->currentCreatedVehicles >= settings->maxVehicles) break;
    }
    createVehicles = true;
}

Sequence CreateAI::CreateAllHumansSequence() {
    for (;;) {
        AIContoller* settings = AIContoller::Instance();
        if (createAllHumansOnStart && settings && !settings->humansTemplates.empty()) {
            const auto& templates = settings->humansTemplates;
            // The upper bound of the integer Range is exclusive, so the size itself is never used
            // as an index.
            CeateAIHuman(templates[Random::Range(0, static_cast<int>(templates.size()))]);
        }
        co_await EndOfFrame();
        settings = AIContoller::Instance();
        if (settings && settings->currentCreatedHumans >= settings->maxHumans) break;
    }
    createHumans = true;
}

// Counts against currentCreatedVehicles, the size of the pool, not currentVehicles, the number on
// the road. The object is made at the origin, since RepoolAIVehicle sets its real position later.
void CreateAI::CreateVehicle(GameObject* /*node*/) {
    AIContoller* settings = AIContoller::Instance();
    if (!settings || settings->vehiclesTemplates.empty()) return;
    const auto& templates = settings->vehiclesTemplates;
    const PrefabRef& chosen = templates[Random::Range(0, static_cast<int>(templates.size()))];
    if (!chosen) return;
    if (settings->currentCreatedVehicles >= settings->maxVehicles) return;
    ++settings->currentCreatedVehicles;
    GameObject* vehicle = Instantiate(chosen, Vector3(0), math::Identity());
    if (!vehicle) return;
    // Inactive marks it as idle, which is how Update finds it in the list.
    vehicle->SetActive(false);
    vehicle->name = kPoolVehicleName;
    settings->vehicleInstancedList.emplace_back(vehicle);
    lastCreated = vehicle;
}

void CreateAI::CeateAIHuman(const PrefabRef& human) {
    AIContoller* settings = AIContoller::Instance();
    if (!settings || !human) return;
    if (settings->currentCreatedHumans >= settings->maxHumans) return;
    ++settings->currentCreatedHumans;
    GameObject* pedestrian = Instantiate(human, Vector3(0), math::Identity());
    if (!pedestrian) return;
    pedestrian->SetActive(false);
    settings->humansInstancedList.emplace_back(pedestrian);
    lastCreated = pedestrian;
}

void CreateAI::Update() {
    const float dt = Time::deltaTime();
    // The timers must land on exactly 0, because the placement tests below compare with == 0.
    humanTimer = traffic::MoveToward(humanTimer, 0, dt);
    vehicleTimer = traffic::MoveToward(vehicleTimer, 0, dt);
    AIContoller* settings = AIContoller::Instance();
    if (!settings) return;

    if (createHumans && humanTimer == 0 && settings->currentHumans < settings->maxHumans) {
        for (const Ref<GameObject>& member : settings->humansInstancedList) {
            if (!member || member->activeSelf()) continue;
            RepoolAIHuman(member.Get());
            // Set whether or not the pedestrian found a spot, so a refused spot costs a full
            // cool-down. With no idle member the timer stays at 0 and the list is scanned again
            // next frame.
            humanTimer = RespawnTime;
            break;
        }
    }

    // With every vehicle out no node could take one: the search is skipped.
    if (!createVehicles || vehicleTimer != 0 || settings->currentVehicles >= settings->maxVehicles) return;
    // One node search per cool-down, whether or not it places a vehicle: a
    // ring with no node in view is not searched every frame.
    vehicleTimer = RespawnTime;
    FindNodes(settings->areaRadiusToGenerateVehicleTraffic);
    const Vector3 here = transform().position();
    const Frustum view = cam ? cam->frustum() : Frustum{};
    for (Collider* c : nodes) {
        const float d = math::Distance(here, c->transform().position());
        // Both limits are exclusive: with 200 and 250 m, a node at 230 m qualifies and one at
        // exactly 200 m does not.
        if (!(d > settings->vehicleTrafficRangeMinDistance && d < settings->vehicleTrafficRangeMaxDistance)) continue;
        Node* node = c->gameObject().GetComponent<Node>();
        // The live count is tested per node, since placements at earlier nodes of this same search
        // may have used up the room.
        if (!node || settings->currentVehicles >= settings->maxVehicles || !cam || !InView(view, *c)) continue;
        if (!node->canCreateVehicle) continue;
        // Searched afresh for each node because a successful placement has just activated the
        // previous pick. If none is idle, null is passed on and RepoolAIVehicle returns without
        // placing.
        GameObject* idle = nullptr;
        for (const Ref<GameObject>& member : settings->vehicleInstancedList)
            if (member && !member->activeSelf()) {
                idle = member.Get();
                break;
            }
        RepoolAIVehicle(&c->gameObject(), idle);
        vehicleTimer = RespawnTime;
    }
}

// Every refusal comes before the live count is raised, so a refused vehicle stays idle and
// uncounted and can be tried at the next node.
void CreateAI::RepoolAIVehicle(GameObject* nodeObject, GameObject* vehicle) {
    AIContoller* settings = AIContoller::Instance();
    if (!nodeObject || !settings) return;
    const Vector3 spot = nodeObject->transform().position();
    // Fills near_ and not nodes, because Update is still iterating over nodes when it calls this.
    Overlap(spot, offsetDistance, kAllLayers, false, ids_, near_);
    if (TaggedAny(near_, traffic::kPlayerTag, traffic::kTrafficCarTag)) return;
    if (!vehicle || settings->currentVehicles >= settings->maxVehicles) return;
    // Nodes may hang above the road, so the height comes from a ray straight down: ground at 12 m
    // puts the vehicle at 12.5 m. No hit means no placement.
    auto ground = Physics::Raycast(spot, Vector3(0, -1, 0));
    if (!ground) return;
    // Paired with DestroyTrafficObject::DisableVehicle, which lowers the count when the vehicle is
    // returned.
    ++settings->currentVehicles;
    Transform& t = vehicle->transform();
    t.SetPosition(ground->point + Vector3(0, 0.5f, 0));
    // Clears the heading of the last trip, which would otherwise remain where Face has no target.
    t.SetRotation(math::Identity());
    if (AIVehicle* driver = vehicle->GetComponent<AIVehicle>()) {
        Node* node = nodeObject->GetComponent<Node>();
        if (node && node->mode == traffic::kTwoWay) {
            // Gives 1 or 2, the upper bound being exclusive.
            randomWay = Random::Range(1, 3);
            if (randomWay == 1) {
                driver->wayMove = WayMove::Left;
                driver->myStatue = traffic::kNextPoint;
                Face(t, node->previousNode.Get());
                driver->nextNode = node->nextNode;
            } else {
                driver->wayMove = WayMove::Right;
                driver->myStatue = traffic::kPreviousPoint;
                Face(t, node->nextNode.Get());
                driver->nextNode = node->previousNode;
            }
        } else {
            driver->wayMove = WayMove::Right;
            driver->myStatue = traffic::kPreviousPoint;
            if (node) Face(t, node->nextNode.Get());
            driver->nextNode = node ? node->nextNode : nullptr;
        }
        driver->currentNode = nodeObject;
        // A vehicle back from the pool starts with a clear stuck timer, or the
        // stuck check that returned it would return it again at once.
        driver->resetTime = 0;
        // Must follow the facing, since the offset runs along the vehicle's own right: vehicles
        // facing opposite ways from one node land on opposite sides of it.
        if (node) t.SetPosition(t.position() + t.right() * node->widthDistance);
    }
    lastChosen = vehicle;
    // Activation comes last because the driver starts afresh on it and reads its node then, so the
    // pose and currentNode must already be set.
    vehicle->SetActive(true);
}

void CreateAI::RepoolAIHuman(GameObject* human) {
    AIContoller* settings = AIContoller::Instance();
    if (!human || !settings) return;
    const float radius = settings->areaRadiusToGenerateHumanTraffic;
    // The sampling below may move this point by up to radius again, so with a radius of 100 m a
    // pedestrian can stand up to 200 m from the spawner.
    const Vector3 around = transform().position() + InsideUnitSphere() * radius;
    // Pedestrians stand where they may walk: the areas of their agent (the
    // templates give pavements), not the roads beside them.
    NavMeshAgent* agent = human->GetComponentInChildren<NavMeshAgent>(true);
    // -1 has every bit set, so a pedestrian without an agent may be placed on any area.
    const int32_t areas = agent ? agent->areaMask : -1;
    auto spot = Navigation::SamplePosition(around, radius, areas);
    if (!spot) return;
    // Keeps 25 m clear of other pedestrians and vehicles; offsetDistance applies to vehicles only.
    Overlap(spot->position, 25, kAllLayers, false, ids_, near_);
    if (TaggedAny(near_, traffic::kHumanTag, traffic::kVehicleTag)) return;
    if (settings->currentHumans >= settings->maxHumans || human->activeSelf()) return;
    human->transform().SetPosition(spot->position);
    human->transform().SetRotation(math::Identity());
    human->SetActive(true);
    if (AICharacterControl* control = human->GetComponent<AICharacterControl>()) control->ReInitializeAfterDeath();
    ++settings->currentHumans;
    lastChosen = human;
}

// Registers the settings only; timers, pool flags and the last choices are run-time state and are
// left out.
void CreateAI::Describe(ComponentType<CreateAI>& t) {
    t.Field("nodeMask", &CreateAI::nodeMask)
        .Field("RespawnTime", &CreateAI::RespawnTime)
        .Field("createAllVehiclesOnStart", &CreateAI::createAllVehiclesOnStart)
        .Field("createAllHumansOnStart", &CreateAI::createAllHumansOnStart)
        .Field("offsetDistance", &CreateAI::offsetDistance)
        .Field("cam", &CreateAI::cam)
        .Field("doShowAreaGizmosOnCamera", &CreateAI::doShowAreaGizmosOnCamera)
        .Field("gizmoColor", &CreateAI::gizmoColor);
}

}  // namespace korveld
