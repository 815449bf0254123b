/*
 * Raises events as an object is enabled or disabled, and passes a new end point to the route line.
 */
#include "game/map/OnActionCallBack.h"

#include "engine/base/Log.h"
#include "game/map/RouteLine.h"

#include <exception>

namespace korveld {

KORVELD_COMPONENT(OnActionCallBack);
KORVELD_COMPONENT(OnActionCallBackController);

void OnActionCallBack::Describe(ComponentType<OnActionCallBack>& t) {
    // The operation takes no argument, so scene wiring chooses its target through the newEndPoint
    // field.
    t.Field("shownEvents", &OnActionCallBack::shownEvents)
        .Field("hiddenEvents", &OnActionCallBack::hiddenEvents)
        .Field("newEndPoint", &OnActionCallBack::newEndPoint)
        .Operation("SetNewEndPoint", &OnActionCallBack::SetNewEndPointFromScene);
}

void OnActionCallBack::SetNewEndPoint(GameObject* point) {
    try {
        // Without a drawer the request is dropped, not kept for later.
        if (LineRendererMapDrawer* drawer = LineRendererMapDrawer::Instance()) drawer->SetNewEndPoint(point);
    } catch (const std::exception& e) {
        Log::Error(std::string("OnActionCallBack.SetNewEndPoint: ") + e.what());
    }
}

}  // namespace korveld
