// Internal to engine/tween: what the engine keeps for one tween. Promises
// nothing to callers; the public face is TweenEngine.h.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenEngine.h"

#include <functional>

namespace korveld {

enum class TweenKind { Scale, Move, MoveAnchored, Rotate, RotateAround, AlphaWorld, AlphaGraphic, AlphaGroup };

struct TweenRecord {
    uint32_t generation = 0;
    bool alive = false;
    bool started = false;
    bool forward = true;  // ping-pong direction of the current run
    bool ignoreTimeScale = false;
    bool destroyOnComplete = false;
    TweenKind kind = TweenKind::Scale;
    Ease ease = Ease::Linear;
    LoopMode loop = LoopMode::Once;
    int runsLeft = 1;  // below 1: forever
    float delay = 0, duration = 0, elapsed = 0;
    float lastEased = 0;  // RotateAround: the share already turned
    Ref<GameObject> object;
    Ref<Component> target;  // the RectTransform, Graphic or CanvasGroup, when the tween needs one
    Vector3 from{0, 0, 0}, to{0, 0, 0};
    Vector3 axis{0, 0, 1};
    std::function<void()> onStart, onComplete;
    std::function<void(const Vector3&)> onUpdateVector;
    std::function<void(float)> onUpdateFloat;
};

}  // namespace korveld
