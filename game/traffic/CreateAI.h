// The traffic spawner. Enabled by the level controller once the level is
// laid out, it fills the two pools during the first frames (pedestrians one
// per frame, vehicles one per qualifying lane node out of view per frame),
// then every frame places idle pool members: a vehicle on each lane node in
// view in the ring between vehicleTrafficRangeMinDistance and
// vehicleTrafficRangeMaxDistance, a pedestrian at a random point of the
// navigation mesh, each after a RespawnTime cool-down (the vehicle search
// runs once per cool-down, placing or not). Its own position is the
// centre of every search; FollowPlayer keeps it on the player.
//
// The pool filling reads the ring from the AIContoller's settings (the
// defaults are 300, 200 and 250 m), so a world smaller than the default ring
// can fill its pool with the radii its TrafficZone gives.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

#include <vector>

namespace korveld {

class AIContoller;
class Node;

class CreateAI : public Component {
public:
    uint32_t nodeMask = 0xFFFFFFFFu;  // layers searched for lane-node colliders
    float RespawnTime = 2;            // seconds of cool-down after each placement attempt
    float vehicleTimer = 0, humanTimer = 0;
    bool createVehicles = false, createHumans = false;  // per-frame placement on
    bool createAllVehiclesOnStart = true, createAllHumansOnStart = true;
    float offsetDistance = 25;  // metres kept clear around a node
    int randomWay = 0;          // last lane choice at a two-way node (1 or 2)
    Ref<Camera> cam;
    std::vector<Collider*> nodes;             // the last node search; valid until the next frame
    Ref<GameObject> lastCreated, lastChosen;  // for inspection
    bool doShowAreaGizmosOnCamera = false;
    Color gizmoColor{0, 1, 0, 0.3f};

    void Start() override;
    void Update() override;

    // One inactive vehicle for the pool; the node is not used.
    void CreateVehicle(GameObject* node);
    // Places an idle vehicle at a node and activates it.
    void RepoolAIVehicle(GameObject* node, GameObject* vehicle);
    // One inactive pedestrian for the pool from the template.
    void CeateAIHuman(const PrefabRef& human);
    // Places an idle pedestrian on the navigation mesh and activates it.
    void RepoolAIHuman(GameObject* human);
    Sequence CreateAllVehiclesSequence();
    Sequence CreateAllHumansSequence();

    static void Describe(ComponentType<CreateAI>& t);

private:
    // The lane-node colliders within radius of the spawner, into `nodes`.
    void FindNodes(float radius);
    bool InView(const Frustum& view, const Collider& collider) const;
    std::vector<ColliderId> ids_;  // query scratch, reused
    std::vector<Collider*> near_;  // colliders around a spot, reused
};

}  // namespace korveld
