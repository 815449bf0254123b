/*
 * Steps the route line through an ordered list of map points and pulls those points onto the
 * navigation mesh. Start aims at the first entry, then runs the placement on each point, adding
 * the placing component where a point has none. Later advances hand the next entry to the
 * LineRendererMapDrawer singleton, which draws the path.
 */
#include "game/map/MapPoints.h"

#include "engine/nav/Navigation.h"
#include "game/map/RouteLine.h"
#include "game/util/DebugExtensions.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(MapPointsController);
KORVELD_COMPONENT(MapPointsInstance);
KORVELD_COMPONENT(FindNearestNavmesh);

void MapPointsController::Describe(ComponentType<MapPointsController>& t) {
    // The cast selects the overload without arguments; the one taking a GameObject* has an empty
    // body.
    t.Field("mapPointslist", &MapPointsController::mapPointslist)
        .Operation("AdvanceMapPoint",
                   static_cast<void (MapPointsController::*)()>(&MapPointsController::AdvanceMapPoint));
}

void MapPointsController::Start() {
    AdvanceMapPoint();
    // The line still aims at entry 0 here; only the index moves, from 0 to 1.
    if (openWorld) ++currentIndex;  // the next advance aims at entry 2
    for (auto& point : mapPointslist) {
        if (!point) continue;
        auto* placer = point->GetComponent<FindNearestNavmesh>();
        if (!placer) placer = point->AddComponent<FindNearestNavmesh>();
        placer->PlaceNearNavmesh();
    }
}

void MapPointsController::AdvanceMapPoint() {
    if (mapPointslist.empty()) return;
    // Clamping to the last index makes further calls aim at the last point again: with 3 entries
    // the index goes 0, 1, 2, 2.
    currentIndex = std::min(currentIndex + 1, static_cast<int>(mapPointslist.size()) - 1);
    if (LineRendererMapDrawer* drawer = LineRendererMapDrawer::Instance())
        drawer->SetNewEndPoint(mapPointslist[static_cast<size_t>(currentIndex)].Get());
}

void FindNearestNavmesh::Describe(ComponentType<FindNearestNavmesh>& t) {
    t.Field("areaMask", &FindNearestNavmesh::areaMask)
        .Field("maxDistanceToFindPosition", &FindNearestNavmesh::maxDistanceToFindPosition)
        .Operation("PlaceNearNavmesh", &FindNearestNavmesh::PlaceNearNavmesh)
        .Operation("GetAreaMaskValues", &FindNearestNavmesh::GetAreaMaskValues);
}

void FindNearestNavmesh::PlaceNearNavmesh() {
    // With no mesh point in reach the object keeps its authored position.
    if (auto hit = Navigation::SamplePosition(transform().position(), maxDistanceToFindPosition, areaMask))
        transform().SetPosition(hit->position);
}

void FindNearestNavmesh::GetAreaMaskValues() {
    auto* agent = gameObject().GetComponent<NavMeshAgent>();
    DebugExtensions::LogError(agent ? "area mask: " + std::to_string(agent->areaMask)
                                    : std::string("area mask: no navigation agent on ") + gameObject().name);
}

}  // namespace korveld
