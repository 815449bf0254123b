// Easing curves: map a tween's share of its time (0..1) to its share of the
// change. The standard set, each curve in, out and in-out; Linear is the
// identity. Back and Elastic overshoot (values outside 0..1 mid-way); every
// curve gives 0 at 0 and 1 at 1.
#pragma once

#include "engine/core/FieldIO.h"

namespace korveld {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
KORVELD_ENUM_NAMES(Ease, {Ease::Linear, "Linear"}, {Ease::InQuad, "InQuad"}, {Ease::OutQuad, "OutQuad"},
                   {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"},
                   {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"},
                   {Ease::InOutQuart, "InOutQuart"}, {Ease::InQuint, "InQuint"}, {Ease::OutQuint, "OutQuint"},
                   {Ease::InOutQuint, "InOutQuint"}, {Ease::InSine, "InSine"}, {Ease::OutSine, "OutSine"},
                   {Ease::InOutSine, "InOutSine"}, {Ease::InExpo, "InExpo"}, {Ease::OutExpo, "OutExpo"},
                   {Ease::InOutExpo, "InOutExpo"}, {Ease::InCirc, "InCirc"}, {Ease::OutCirc, "OutCirc"},
                   {Ease::InOutCirc, "InOutCirc"}, {Ease::InBack, "InBack"}, {Ease::OutBack, "OutBack"},
                   {Ease::InOutBack, "InOutBack"}, {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"},
                   {Ease::InOutElastic, "InOutElastic"}, {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"},
                   {Ease::InOutBounce, "InOutBounce"})

// t is clamped to 0..1 first.
float Evaluate(Ease ease, float t);

}  // namespace korveld
