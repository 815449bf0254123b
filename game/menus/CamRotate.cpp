/*
 * Turns a pivot by drag or automatically, while the camera rig follows its rotation with a lag.
 */
#include "game/menus/CamRotate.h"

#include "engine/core/Time.h"
#include "engine/platform/Input.h"

#include <glm/gtc/quaternion.hpp>

namespace korveld {

KORVELD_COMPONENT(CamRotate);

void CamRotate::Update() {
    if (!camObj || !target) return;
    Transform& rig = camObj->transform();
    Transform& pivot = target->transform();
    // The cap at 1 stops a long frame from overshooting; a 0.02 s frame covers 0.2 of the
    // remaining turn.
    rig.SetRotation(glm::slerp(rig.rotation(), pivot.rotation(), std::min(1.0f, 10 * Time::deltaTime())));
    const Vector2 pointer = Input::pointerPosition();
    if (Input::GetPointerDown()) {
        // Storing the press position first keeps the turntable from jumping by the distance to the
        // previous drag.
        prevPos = {pointer.x, pointer.y, 0};
        return;
    }
    if (Input::GetPointer()) {
        pivot.Rotate({0, (pointer.x - prevPos.x) / 5, 0});
        prevPos = {pointer.x, pointer.y, 0};
    } else {
        pivot.Rotate({0, speed * Time::deltaTime(), 0});
    }
}

}  // namespace korveld
