// The traffic settings and bookkeeping of the gameplay scene, one per world:
// the limits, radii and templates the spawner uses, the two pools in
// creation order, and the created and live counts. `player` is the point the
// despawners, junctions and lamps measure from: the level's follow camera.
#pragma once

#include "engine/core/ObjectBuilder.h"
#include "game/util/Singleton.h"

#include <vector>

namespace korveld {

class AIContoller : public Singleton<AIContoller> {
public:
    int maxVehicles = 15;
    int maxHumans = 10;
    float areaRadiusToGenerateVehicleTraffic = 300;  // metres
    float vehicleTrafficRangeMinDistance = 200;
    float vehicleTrafficRangeMaxDistance = 250;
    float areaRadiusToGenerateHumanTraffic = 200;
    float areaRadiusToDisableTraffic = 250;
    int maxCrowdHumans = 200;  // pedestrians walking in the navigation crowd at once (it holds 256 agents)
    std::vector<PrefabRef> vehiclesTemplates;
    std::vector<PrefabRef> humansTemplates;
    Ref<GameObject> player;
    // Editor display only.
    Color m_GroupColor{0.2f, 0.2f, 0.2f, 0.5f};
    bool showStatus = true;
    bool doShowAreaGizmosOnCamera = false;

    std::vector<Ref<GameObject>> vehicleInstancedList, humansInstancedList;
    int currentCreatedVehicles = 0, currentCreatedHumans = 0;
    int currentVehicles = 0, currentHumans = 0;
    int crowdHumans = 0;  // pedestrians in the navigation crowd now
    // The box of the whole navigation mesh, as the pedestrians read it, for the mesh generation it came from.
    struct NavBounds {
        bool known = false;
        uint32_t generation = 0;
        Vector3 min{0}, max{0};
        float size = 0;
    } navBounds;

    int CurrentCreatedVehicles() const { return currentCreatedVehicles; }
    void SetCurrentCreatedVehicles(int value) { currentCreatedVehicles = value; }
    int CurrentCreatedHumans() const { return currentCreatedHumans; }
    void SetCurrentCreatedHumans(int value) { currentCreatedHumans = value; }
    // 1 when the engine's shadows are on, else 0; read from the setting once.
    int CurrentQualityLevel();

    void Start() override;

    static void Describe(ComponentType<AIContoller>& t);

private:
    int currentQualityLevel = -1;
};

}  // namespace korveld
