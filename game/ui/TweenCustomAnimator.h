// A data-driven animation of its own object: scale, move, rotate, fade, fade
// of a canvas group or spin, with optional start and end overrides, delay,
// duration, easing and event lists for start, update and completion. It
// hands the animation to the tween engine and plays it whenever its object
// is enabled (PlayAutomatic) or when a companion (hover, trigger) or an event
// list calls PlayAnimation. A bad set-up is logged at error level and plays
// nothing, except where the message says the tween still starts.
#pragma once

#include "engine/base/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace korveld {

enum class MOTION_TYPE { _scale = 0, _move = 1, _rotate = 2, _fade = 3, _fadeCanvasGroup = 4, _spin = 5 };
KORVELD_ENUM_NAMES(MOTION_TYPE, {MOTION_TYPE::_scale, "_scale"}, {MOTION_TYPE::_move, "_move"},
                   {MOTION_TYPE::_rotate, "_rotate"}, {MOTION_TYPE::_fade, "_fade"},
                   {MOTION_TYPE::_fadeCanvasGroup, "_fadeCanvasGroup"}, {MOTION_TYPE::_spin, "_spin"})
enum class TARGET_TYPE { vector3 = 0, transform = 1 };
KORVELD_ENUM_NAMES(TARGET_TYPE, {TARGET_TYPE::vector3, "vector3"}, {TARGET_TYPE::transform, "transform"})
enum class AXIS { Forward = 0, Backward = 1, Up = 2, Down = 3, Right = 4, Left = 5 };
KORVELD_ENUM_NAMES(AXIS, {AXIS::Forward, "Forward"}, {AXIS::Backward, "Backward"}, {AXIS::Up, "Up"},
                   {AXIS::Down, "Down"}, {AXIS::Right, "Right"}, {AXIS::Left, "Left"})

Vector3 AxisVector(AXIS axis);

class TweenCustomAnimator : public Component {
public:
    std::string Name;
    MOTION_TYPE AnimationType = MOTION_TYPE::_scale;
    bool PlayAutomatic = true;
    bool OverrideStartValues = true;
    TARGET_TYPE StartTargetType = TARGET_TYPE::vector3;
    Ref<GameObject> StartTargetTranform;
    Vector3 start_vector{0, 0, 0};
    float startValue = 0;
    bool DontOverrideEndProperty = false;
    TARGET_TYPE EndTargetType = TARGET_TYPE::vector3;
    Ref<GameObject> EndTargetTranform;
    Vector3 end_vector{0, 0, 0};
    float endValue = 0;
    AXIS RotationAxis = AXIS::Forward;
    float RotationPerSec = 0;  // the spin turns RotationPerSec × 60 degrees over _time
    float _delay = 0;          // seconds
    float _time = 0;           // seconds
    Ease _easeType = Ease::Linear;
    bool StopOtherTweensOnThis = false;
    bool DestroyOnCompletion = false;
    bool PlayInDeltaTime = true;  // false: runs while the time scale is 0
    Event<> OnStart;
    Event<Vector3> OnUpdate_Vector;
    Event<float> OnUpdate_float;
    Event<> OnCompletion;
    Ref<RectTransform> _rect;
    Ref<CanvasGroup> _canvasGroup;
    Vector3 startTarget{0, 0, 0}, Endtarget{0, 0, 0};

    void Awake() override;
    void OnEnable() override;

    void PlayAnimation();

    static void Describe(ComponentType<TweenCustomAnimator>& t);
};

}  // namespace korveld
