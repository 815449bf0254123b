/*
 * Keeps a line drawn along the navigation mesh to the current map point. MapPointsController picks
 * the point and passes it to LineRendererMapDrawer, which searches for a path at intervals and
 * replaces the line's corners. FindNearestNavmesh moves points onto the mesh so that a path can
 * end there. The drawer holds the point's object rather than a position, so a point moved later is
 * picked up by the next search.
 */
#include "game/vehicle/RouteLine.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "game/data/DatabaseManager.h"
#include "game/util/DebugExtensions.h"

namespace korveld {

KORVELD_COMPONENT(LineRendererMapDrawer);
KORVELD_COMPONENT(MapPointsController);
KORVELD_COMPONENT(MapPointsInstance);
KORVELD_COMPONENT(FindNearestNavmesh);

void LineRendererMapDrawer::Describe(ComponentType<LineRendererMapDrawer>& t) {
    t.Field("startPoint", &LineRendererMapDrawer::startPoint)
        .Field("endPoint", &LineRendererMapDrawer::endPoint)
        .Field("lineRenderer", &LineRendererMapDrawer::lineRenderer)
        .Field("layerNo", &LineRendererMapDrawer::layerNo)
        .Field("waitTimeToUpdate", &LineRendererMapDrawer::waitTimeToUpdate)
        .Field("doRun", &LineRendererMapDrawer::doRun);
}

void LineRendererMapDrawer::Start() {
    if (!lineRenderer) lineRenderer = FindObjectOfType<LineRenderer>();
}

void LineRendererMapDrawer::Update() {
    if (!doRun) return;
    // timePassed starts at 1, so with the default wait of 0.2 s the first search is not delayed.
    // It also keeps growing while there is no end point, so a new one is served at once.
    timePassed += Time::deltaTime();
    if (timePassed < waitTimeToUpdate || !endPoint) return;
    if (!lineRenderer) {
        lineRenderer = FindObjectOfType<LineRenderer>();
        // Leaves timePassed alone, so a renderer found here gets its line on the next frame.
        return;
    }
    Vector3 from = startPoint ? startPoint->transform().position() : transform().position();
    // A partial path (the end cannot be reached) counts as none: the line goes.
    isPathFound = Navigation::CalculatePath(from, endPoint->transform().position(), layerNo, path) &&
                  path.status == NavPathStatus::Complete;
    // Restarted after failed searches too, so an unreachable point is not searched for every
    // frame. At 0.06 s a frame, a 0.2 s wait means every fourth frame.
    timePassed = 0;
    if (!isPathFound) {
        lineRenderer->SetPositionCount(0);
        return;
    }
    std::vector<Vector3> corners;
    corners.reserve(path.corners.size());
    for (const auto& c : path.corners) corners.push_back(c + Vector3(0, kLineHeight, 0));
    lineRenderer->SetPositions(corners);
}

void MapPointsController::Describe(ComponentType<MapPointsController>& t) {
    t.Field("mapPointslist", &MapPointsController::mapPointslist)
        .Operation("AdvanceMapPoint", static_cast<void (MapPointsController::*)()>(&MapPointsController::AdvanceMapPoint));
}

void MapPointsController::Start() {
    // Moves the index from -1 to 0 and aims the line at the first entry.
    AdvanceMapPoint();
    DatabaseManager* db = DatabaseManager::Instance();
    // The stored "Mode" is read only when there is no database manager, and counts as 0 when
    // absent.
    const int mode = db ? db->CurrentMode() : World::Current().store().GetInt("Mode", 0);
    if (mode == 0) ++currentIndex;  // Open World: the next advance aims at entry 2
    for (auto& point : mapPointslist) {
        if (!point) continue;
        auto* placer = point->GetComponent<FindNearestNavmesh>();
        // Points without a placer get one, and placing runs here at once instead of waiting for
        // the component's own Start.
        if (!placer) placer = point->AddComponent<FindNearestNavmesh>();
        if (placer) placer->PlaceNearNavmesh();  // none on a point being destroyed
    }
}

void MapPointsController::AdvanceMapPoint() {
    if (mapPointslist.empty()) return;
    // With three entries, successive calls give 0, 1, 2, 2. The limit also pulls back an index
    // that Start's extra step pushed past a one-entry list.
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
    if (auto hit = Navigation::SamplePosition(transform().position(), maxDistanceToFindPosition, areaMask))
        transform().SetPosition(hit->position);
}

// Only logs: the agent's mask, as in "area mask: 1", or the object's name when it has no agent.
void FindNearestNavmesh::GetAreaMaskValues() {
    auto* agent = gameObject().GetComponent<NavMeshAgent>();
    DebugExtensions::LogError(agent ? "area mask: " + std::to_string(agent->areaMask)
                                    : std::string("area mask: no navigation agent on ") + gameObject().name);
}

}  // namespace korveld
