// Fitting UI to the screen: SettingUIScale and SettingUIScale1 nudge an
// element's scale every frame until a corner marker meets a reference point
// (they never stop adjusting while enabled), and AppController_Velkor
// converts between the 1280 x 720 reference layout and the real screen.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

#include <vector>

namespace korveld {

enum class ScaleType { BottomLeft = 0, TopRight = 1 };
KORVELD_ENUM_NAMES(ScaleType, {ScaleType::BottomLeft, "BottomLeft"}, {ScaleType::TopRight, "TopRight"})

// The grow / shrink / leave decision both scalers share: +1, -1 or 0.
int ScaleStep(ScaleType type, const Vector3& marker, const Vector3& reference);

class SettingUIScale : public Component {
public:
    bool _enabled = true;
    bool debugMode = false;
    Ref<GameObject> objectToScale;
    ScaleType scaleType = ScaleType::BottomLeft;
    Ref<GameObject> referenceObjectTransform;
    Ref<GameObject> m_Transform;  // own placement, cached at creation
    Vector3 scaleVector{0.01f, 0.01f, 0.01f};

    void Awake() override { m_Transform = &gameObject(); }
    void Update() override;

    static void Describe(ComponentType<SettingUIScale>& t) {
        t.Field("_enabled", &SettingUIScale::_enabled)
            .Field("debugMode", &SettingUIScale::debugMode)
            .Field("objectToScale", &SettingUIScale::objectToScale)
            .Field("scaleType", &SettingUIScale::scaleType)
            .Field("referenceObjectTransform", &SettingUIScale::referenceObjectTransform)
            .Field("scaleVector", &SettingUIScale::scaleVector);
    }
};

class SettingUIScale1 : public Component {
public:
    bool _enabled = true;
    bool debugMode = false;
    Ref<GameObject> objectToScale;
    ScaleType scaleType = ScaleType::BottomLeft;
    Ref<GameObject> referenceObjectTransform;

    void Update() override;

    static void Describe(ComponentType<SettingUIScale1>& t) {
        t.Field("_enabled", &SettingUIScale1::_enabled)
            .Field("debugMode", &SettingUIScale1::debugMode)
            .Field("objectToScale", &SettingUIScale1::objectToScale)
            .Field("scaleType", &SettingUIScale1::scaleType)
            .Field("referenceObjectTransform", &SettingUIScale1::referenceObjectTransform);
    }
};

class AppController_Velkor : public Component {
public:
    static inline bool adShowing = false;  // nothing reads or writes it

    // Single-precision arithmetic in this order, as the layouts were measured with it.
    static float getMWidth(float pWidth);
    static float getMHeight(float pHeight);
    static float getRWidth(float pWidth);
    static float getRHeight(float pHeight);
    static void ButtonsOff(const std::vector<Ref<GameObject>>& offButton, bool trueOrFalse);
    static void CollidersOff(const std::vector<Ref<GameObject>>& offCollider, bool trueOrFalse);
};

}  // namespace korveld
