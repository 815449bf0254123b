// Scene call-backs run when an object is shown or hidden, and a way for scene
// wiring to aim the route line at an object.
#pragma once

#include "engine/base/Event.h"
#include "game/util/Singleton.h"

namespace korveld {

class OnActionCallBack : public Component {
public:
    Event<> shownEvents, hiddenEvents;
    Ref<GameObject> newEndPoint;  // where scene wiring's SetNewEndPoint aims the line; empty: this object
    void OnEnable() override { shownEvents.Invoke(); }
    void OnDisable() override { hiddenEvents.Invoke(); }
    void SetNewEndPoint(GameObject* point);
    // The form scene wiring calls ("OnActionCallBack.SetNewEndPoint"): aims at newEndPoint.
    void SetNewEndPointFromScene() { SetNewEndPoint(newEndPoint ? newEndPoint.Get() : &gameObject()); }
    static void Describe(ComponentType<OnActionCallBack>& t);
};

class OnActionCallBackController : public Singleton<OnActionCallBackController> {};

}  // namespace korveld
