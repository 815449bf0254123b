// Scene call-backs run when an object is shown or hidden, and a way for scene
// wiring to aim the route line at an object.
#pragma once

#include "engine/base/Event.h"
#include "game/util/Singleton.h"

namespace korveld {

class OnActionCallBack : public Component {
public:
    Event<> shownEvents, hiddenEvents;
    void OnEnable() override { shownEvents.Invoke(); }
    void OnDisable() override { hiddenEvents.Invoke(); }
    void SetNewEndPoint(GameObject* point);
    static void Describe(ComponentType<OnActionCallBack>& t);
};

class OnActionCallBackController : public Singleton<OnActionCallBackController> {};

}  // namespace korveld
