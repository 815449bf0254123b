/*
 * Turns the component's fields into one tween. Awake caches the rect and canvas group that
 * PlayAnimation relies on, and OnEnable may start playing by itself. PlayAnimation works out the
 * end value, then applies the optional start value to the object, then creates the tween for the
 * chosen type and attaches delay, easing and events. The end comes first because it may be read
 * from the object's current state.
 */
#include "game/ui/TweenCustomAnimator.h"

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Image.h"

namespace korveld {

KORVELD_COMPONENT(TweenCustomAnimator);

void TweenCustomAnimator::Describe(ComponentType<TweenCustomAnimator>& t) {
    t.Field("Name", &TweenCustomAnimator::Name)
        .Field("AnimationType", &TweenCustomAnimator::AnimationType)
        .Field("PlayAutomatic", &TweenCustomAnimator::PlayAutomatic)
        .Field("OverrideStartValues", &TweenCustomAnimator::OverrideStartValues)
        .Field("StartTargetType", &TweenCustomAnimator::StartTargetType)
        .Field("StartTargetTranform", &TweenCustomAnimator::StartTargetTranform)
        .Field("start_vector", &TweenCustomAnimator::start_vector)
        .Field("startValue", &TweenCustomAnimator::startValue)
        .Field("DontOverrideEndProperty", &TweenCustomAnimator::DontOverrideEndProperty)
        .Field("EndTargetType", &TweenCustomAnimator::EndTargetType)
        .Field("EndTargetTranform", &TweenCustomAnimator::EndTargetTranform)
        .Field("end_vector", &TweenCustomAnimator::end_vector)
        .Field("endValue", &TweenCustomAnimator::endValue)
        .Field("RotationAxis", &TweenCustomAnimator::RotationAxis)
        .Field("RotationPerSec", &TweenCustomAnimator::RotationPerSec)
        .Field("_delay", &TweenCustomAnimator::_delay)
        .Field("_time", &TweenCustomAnimator::_time)
        .Field("_easeType", &TweenCustomAnimator::_easeType)
        .Field("StopOtherTweensOnThis", &TweenCustomAnimator::StopOtherTweensOnThis)
        .Field("DestroyOnCompletion", &TweenCustomAnimator::DestroyOnCompletion)
        .Field("PlayInDeltaTime", &TweenCustomAnimator::PlayInDeltaTime)
        .Field("OnStart", &TweenCustomAnimator::OnStart)
        .Field("OnUpdate_Vector", &TweenCustomAnimator::OnUpdate_Vector)
        .Field("OnUpdate_float", &TweenCustomAnimator::OnUpdate_float)
        .Field("OnCompletion", &TweenCustomAnimator::OnCompletion)
        .Operation("PlayAnimation", &TweenCustomAnimator::PlayAnimation);
}

Vector3 AxisVector(AXIS axis) {
    switch (axis) {
        case AXIS::Forward: return {0, 0, 1};
        case AXIS::Backward: return {0, 0, -1};
        case AXIS::Up: return {0, 1, 0};
        case AXIS::Down: return {0, -1, 0};
        case AXIS::Right: return {1, 0, 0};
        case AXIS::Left: return {-1, 0, 0};
    }
    // Reached only by a value outside the enum, which is treated like Forward.
    return {0, 0, 1};
}

void TweenCustomAnimator::Awake() {
    _rect = gameObject().GetComponent<RectTransform>();
    // The canvas group is looked up only for this type and only next to a rect. Switching
    // AnimationType to _fadeCanvasGroup after Awake therefore ends in the error return of
    // PlayAnimation.
    if (AnimationType == MOTION_TYPE::_fadeCanvasGroup && _rect)
        _canvasGroup = gameObject().GetComponent<CanvasGroup>();
}

void TweenCustomAnimator::OnEnable() {
    // Runs at every enabling, so hiding and showing the object plays the animation again.
    if (PlayAutomatic) PlayAnimation();
}

namespace {

// The value of the kind the animation moves, on another object.
Vector3 ValueOf(MOTION_TYPE type, GameObject& o, bool ui) {
    Transform& t = o.transform();
    if (type == MOTION_TYPE::_scale) return t.lossyScale();
    if (type == MOTION_TYPE::_move) {
        if (ui) {
            // UI moves are expressed in anchored coordinates, with z set to 0, to match the
            // MoveAnchored tween they feed.
            const RectTransform* rt = o.GetComponent<RectTransform>();
            return rt ? Vector3(rt->anchoredPosition.x, rt->anchoredPosition.y, 0) : t.position();
        }
        return t.position();
    }
    // Left for _rotate and also for _spin, which asks for a start value only.
    return t.eulerAngles();
}

}  // namespace

void TweenCustomAnimator::PlayAnimation() {
    GameObject& self = gameObject();
    Transform& t = transform();
    TweenEngine& tweens = TweenEngine::Of();
    // Stops older tweens from writing to the object alongside the new one. It happens before the
    // target checks, so an error return further down still leaves them cancelled.
    if (StopOtherTweensOnThis) tweens.CancelAll(self);
    const bool ui = static_cast<bool>(_rect);
    // These three share Endtarget as a vector. The spin and the two fades set their end in their
    // own cases below.
    const bool vectorKind = AnimationType == MOTION_TYPE::_scale || AnimationType == MOTION_TYPE::_move ||
                            AnimationType == MOTION_TYPE::_rotate;

    // End.
    if (vectorKind) {
        // The object's present value becomes the end, read before the start value overwrites it. A
        // non-UI object standing at x = 5 with a start of x = 0 thus travels from 0 back to 5.
        if (DontOverrideEndProperty) {
            Endtarget = AnimationType == MOTION_TYPE::_scale  ? t.lossyScale()
                        : AnimationType == MOTION_TYPE::_move ? t.position()
                                                              : t.eulerAngles();
        } else if (EndTargetType == TARGET_TYPE::transform) {
            if (!EndTargetTranform) {
                Log::Error("End target transform is empty");
                return;
            }
            if (AnimationType == MOTION_TYPE::_move && ui && !EndTargetTranform->GetComponent<RectTransform>()) {
                Log::Error(
                    "End target should have a rect tranform if using this script on a UI object or canvas object");
                Endtarget = t.position();
            } else {
                Endtarget = ValueOf(AnimationType, *EndTargetTranform, ui);
            }
        } else {
            Endtarget = end_vector;
        }
    }

    // Start.
    const bool startFromObject = StartTargetType == TARGET_TYPE::transform;
    // The fades are absent because they apply startValue in their own cases; _spin is included so
    // that it can begin from a given rotation.
    if (OverrideStartValues && (vectorKind || AnimationType == MOTION_TYPE::_spin)) {
        if (startFromObject && !StartTargetTranform) {
            Log::Error("Start target transform is empty");
            return;
        }
        if (AnimationType == MOTION_TYPE::_move && ui && startFromObject &&
            !StartTargetTranform->GetComponent<RectTransform>()) {
            Log::Error("Start target should have a rect tranform if using this script on a UI object or canvas object");
            // Unlike an empty target, this does not end the call: start_vector stands in and the
            // animation still plays.
            startTarget = start_vector;
        } else {
            startTarget = startFromObject ? ValueOf(AnimationType, *StartTargetTranform, ui) : start_vector;
        }
        // Written to the object right away, not when the tween begins, so the object already sits
        // at its start value throughout _delay. The default case serves _rotate and _spin.
        switch (AnimationType) {
            case MOTION_TYPE::_scale: t.localScale = startTarget; break;
            case MOTION_TYPE::_move:
                if (ui)
                    _rect->anchoredPosition = {startTarget.x, startTarget.y};
                else
                    t.SetPosition(startTarget);
                break;
            default: t.SetEulerAngles(startTarget); break;
        }
    }

    Tween tween;
    switch (AnimationType) {
        case MOTION_TYPE::_scale: tween = tweens.Scale(self, Endtarget, _time).SetLoop(LoopMode::Once); break;
        case MOTION_TYPE::_move:
            tween = ui ? tweens.MoveAnchored(*_rect, {Endtarget.x, Endtarget.y}, _time)
                       : tweens.Move(self, Endtarget, _time);
            break;
        case MOTION_TYPE::_rotate: tween = tweens.Rotate(self, Endtarget, _time); break;
        case MOTION_TYPE::_spin:
            // For a spin Endtarget holds the axis, not a destination. The angle passed on is
            // RotationPerSec * 60 whatever _time is, so 6 gives 360.
            Endtarget = AxisVector(RotationAxis);
            tween = tweens.RotateAround(self, Endtarget, RotationPerSec * 60, _time);
            break;
        case MOTION_TYPE::_fade: {
            // With a Graphic the fade works on its colour; without one the tween engine fades the
            // object itself, and the start value is set by a tween of zero length.
            Graphic* graphic = self.GetComponent<Graphic>();
            if (OverrideStartValues) {
                if (graphic)
                    graphic->color.a = startValue;
                else
                    tweens.Alpha(self, startValue, 0);
            }
            tween = graphic ? tweens.Alpha(*graphic, endValue, _time) : tweens.Alpha(self, endValue, _time);
            break;
        }
        case MOTION_TYPE::_fadeCanvasGroup: {
            if (!_rect || !_canvasGroup) {
                Log::Error("no rect or canvas group component are found");
                return;
            }
            // Must be read before SetAlpha: a group at 0.8 with startValue 0 fades from 0 to 0.8,
            // while reading it afterwards would give 0 to 0.
            const float end = DontOverrideEndProperty ? _canvasGroup->alpha() : endValue;
            if (OverrideStartValues) _canvasGroup->SetAlpha(startValue);
            tween = tweens.Alpha(*_canvasGroup, end, _time);
            break;
        }
    }
    // The tween can outlive this component, so the callbacks hold a Ref and test it before each
    // Invoke instead of using a bare this.
    Ref<TweenCustomAnimator> me(this);
    // With PlayInDeltaTime off the tween ignores the time scale and keeps running while game time
    // is slowed or stopped.
    tween.SetDelay(_delay)
        .SetEase(_easeType)
        .SetIgnoreTimeScale(!PlayInDeltaTime)
        .SetDestroyOnComplete(DestroyOnCompletion)
        .OnStart([me] {
            if (me) me->OnStart.Invoke();
        })
        .OnComplete([me] {
            if (me) me->OnCompletion.Invoke();
        });
    // The fades report a single number and the other types a vector, so only one of the two update
    // events fires for a given type.
    if (AnimationType == MOTION_TYPE::_fade || AnimationType == MOTION_TYPE::_fadeCanvasGroup)
        tween.OnUpdate([me](float v) {
            if (me) me->OnUpdate_float.Invoke(v);
        });
    else
        tween.OnUpdate([me](const Vector3& v) {
            if (me) me->OnUpdate_Vector.Invoke(v);
        });
}

}  // namespace korveld
