// The route line drawn on the navigation mesh from the driven vehicle toward
// the next map point, the map points it follows, and the placement of points
// onto the mesh.
#pragma once

#include "engine/nav/NavPath.h"
#include "engine/render/LineRenderer.h"
#include "game/util/Singleton.h"

#include <vector>

namespace korveld {

class LineRendererMapDrawer : public Singleton<LineRendererMapDrawer> {
public:
    Ref<GameObject> startPoint, endPoint;
    NavPath path;
    Ref<LineRenderer> lineRenderer;
    bool isPathFound = false;
    int32_t layerNo = 1;          // area mask: walkable ground
    float waitTimeToUpdate = 0.2f;
    bool doRun = true;
    float timePassed = 1;

    void Start() override;
    void Update() override;
    void SetNewEndPoint(GameObject* point) { endPoint = point; }

    static constexpr float kLineHeight = 1.2f;  // corners are raised so the line sits above the road
    static void Describe(ComponentType<LineRendererMapDrawer>& t);
};

class MapPointsController : public Singleton<MapPointsController> {
public:
    std::vector<Ref<GameObject>> mapPointslist;
    int currentIndex = -1;

    void Start() override;
    // Aims the route line at the next map point; stays on the last one.
    void AdvanceMapPoint();
    void AdvanceMapPoint(GameObject*) {}

    static void Describe(ComponentType<MapPointsController>& t);
};

// Marker of a map point.
class MapPointsInstance : public Component {};

class FindNearestNavmesh : public Component {
public:
    int32_t areaMask = 1;
    float maxDistanceToFindPosition = 15;
    void Start() override { PlaceNearNavmesh(); }
    // Moves the object onto the nearest mesh point within reach; else leaves it.
    void PlaceNearNavmesh();
    void GetAreaMaskValues();
    static void Describe(ComponentType<FindNearestNavmesh>& t);
};

}  // namespace korveld
