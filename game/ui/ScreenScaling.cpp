/*
 * Scales elements by feedback and converts layout sizes. Both scaler components pass their marker
 * position to Step, which takes a sign from ScaleStep and adds that many steps to the target's
 * local scale; the next frame measures again. The controller's static helpers keep no state.
 */
#include "game/ui/ScreenScaling.h"

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"

#include <string>

namespace korveld {

KORVELD_COMPONENT(SettingUIScale);
KORVELD_COMPONENT(SettingUIScale1);
KORVELD_COMPONENT(AppController_Velkor);

// For BottomLeft, with the reference at (0, 0), a marker at (10, 10) gives 1 and one at (10, -5)
// gives -1. An exact match on either axis alone gives 0, so (0, 50) leaves the scale as it is.
int ScaleStep(ScaleType type, const Vector3& p, const Vector3& r) {
    if (p.x == r.x || p.y == r.y) return 0;
    const bool inside = type == ScaleType::BottomLeft ? (p.x > r.x && p.y > r.y) : (p.x < r.x && p.y < r.y);
    return inside ? 1 : -1;
}

namespace {
void Step(bool debugMode, bool enabled, const Vector3& marker, const Ref<GameObject>& target,
          const Ref<GameObject>& reference, ScaleType type, const Vector3& step) {
    // Comes before the enabled test, so the position is logged even while scaling is switched off.
    if (debugMode)
        Log::Error("SettingUIScale marker at (" + std::to_string(marker.x) + ", " + std::to_string(marker.y) + ", " +
                   std::to_string(marker.z) + ")");
    if (!enabled || !target || !reference) return;
    const int s = ScaleStep(type, marker, reference->transform().position());
    target->transform().localScale += step * static_cast<float>(s);
}
}  // namespace

void SettingUIScale::Update() {
    // Awake points m_Transform at this very object, so both choices give the same position unless
    // other code reassigns it.
    const Vector3 marker = m_Transform ? m_Transform->transform().position() : transform().position();
    Step(debugMode, _enabled, marker, objectToScale, referenceObjectTransform, scaleType, scaleVector);
}

void SettingUIScale1::Update() {
    Step(debugMode, _enabled, transform().position(), objectToScale, referenceObjectTransform, scaleType,
         {0.01f, 0.01f, 0.01f});
}

// Reference layout to real screen: on a screen 1920 wide, 640 becomes 960.
float AppController_Velkor::getMWidth(float pWidth) {
    return pWidth * 100.0f / 1280.0f / 100.0f * static_cast<float>(Screen::width());
}
float AppController_Velkor::getMHeight(float pHeight) {
    return pHeight * 100.0f / 720.0f / 100.0f * static_cast<float>(Screen::height());
}
// The inverse of getMWidth: on the same 1920 screen 960 goes back to 640.
float AppController_Velkor::getRWidth(float pWidth) {
    return pWidth * 100.0f / static_cast<float>(Screen::width()) / 100.0f * 1280.0f;
}
float AppController_Velkor::getRHeight(float pHeight) {
    return pHeight * 100.0f / static_cast<float>(Screen::height()) / 100.0f * 720.0f;
}

// The flag is the state to set, so true switches the objects on despite the method's name.
void AppController_Velkor::ButtonsOff(const std::vector<Ref<GameObject>>& offButton, bool trueOrFalse) {
    for (const Ref<GameObject>& o : offButton)
        if (o) o->SetActive(trueOrFalse);
}

void AppController_Velkor::CollidersOff(const std::vector<Ref<GameObject>>& offCollider, bool trueOrFalse) {
    for (const Ref<GameObject>& o : offCollider)
        if (o)
            for (Collider* c : o->GetComponents<Collider>()) c->SetEnabled(trueOrFalse);
}

}  // namespace korveld
