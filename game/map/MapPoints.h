// The map points a level's route follows, and the placement of points onto
// the navigation mesh.
#pragma once

#include "game/util/Singleton.h"

#include <vector>

namespace korveld {

class MapPointsController : public Singleton<MapPointsController> {
public:
    std::vector<Ref<GameObject>> mapPointslist;
    int currentIndex = -1;
    // An Open World level: after the first advance the index moves on once
    // more, so the next advance aims at entry 2. The level layout sets it for
    // the level it creates; left alone it reads as Open World, as an absent
    // stored mode does.
    bool openWorld = true;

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
