/*
 * Recomputes the path from the start point, or from this object when none is set, to the end point
 * at a fixed interval, and copies its raised corners into a line renderer. SetNewEndPoint only
 * stores the target, so a new aim shows at the next redraw.
 */
#include "game/map/RouteLine.h"

#include "engine/base/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"

namespace korveld {

KORVELD_COMPONENT(LineRendererMapDrawer);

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
    timePassed += Time::deltaTime();
    // timePassed begins at 1, above the 0.2 s wait, and keeps growing while there is no end point,
    // so the first target is drawn without delay.
    if (timePassed < waitTimeToUpdate || !endPoint) return;
    if (!lineRenderer) {
        lineRenderer = FindObjectOfType<LineRenderer>();
        // timePassed is not reset here, so a renderer found now is used on the next update.
        return;
    }
    Vector3 from = startPoint ? startPoint->transform().position() : transform().position();
    // A partial path (the end cannot be reached) counts as none: the line goes.
    isPathFound = Navigation::CalculatePath(from, endPoint->transform().position(), layerNo, path) &&
                  path.status == NavPathStatus::Complete;
    timePassed = 0;
    if (!isPathFound) {
        // Zero positions remove the previously drawn route, which would otherwise stay visible.
        lineRenderer->SetPositionCount(0);
        return;
    }
    std::vector<Vector3> corners;
    corners.reserve(path.corners.size());
    for (const auto& c : path.corners) corners.push_back(c + Vector3(0, kLineHeight, 0));
    lineRenderer->SetPositions(corners);
}

}  // namespace korveld
