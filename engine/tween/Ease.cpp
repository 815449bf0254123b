/*
 * Turns a tween's share of time into its share of change. Most curve families are written once, as
 * an ease-in shape; the out and in-out forms are derived from it by mirroring, so changing a shape
 * changes all three. Bounce is the exception in being written as an out curve.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korveld {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // the customary overshoot: about 10 % past the end

// Four parabolas of equal steepness, each meeting the next at height 1. As n equals d squared, the
// first reaches 1 at t = 1/d; the later ones dip to 0.75, 0.9375 and 0.984375, and the last is
// back at 1 when t = 1. Changing one constant alone opens a gap.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an in curve: the first half eases in, the second mirrors it.
template <class F>
float InOut(F in, float t) {
    // With a square curve, t = 0.25 gives 0.5² / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto power = [](int p) { return [p](float x) { return std::pow(x, static_cast<float>(p)); }; };
    auto sine = [](float x) { return 1 - std::cos(x * kPi / 2); };
    // The formula gives about 0.001 at 0, so 0 is forced to avoid a jump at the start.
    auto expo = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); };
    auto circ = [](float x) { return 1 - std::sqrt(std::max(0.0f, 1 - x * x)); };
    auto back = [](float x) { return (kBack + 1) * x * x * x - kBack * x * x; };
    auto elastic = [](float x) {
        if (x <= 0 || x >= 1) return x;
        return -std::pow(2.0f, 10 * x - 10) * std::sin((x * 10 - 10.75f) * (2 * kPi / 3));
    };
    auto bounce = [](float x) { return 1 - OutBounce(1 - x); };
    // Plays an in curve backwards from the end: squared, t = 0.25 gives 1 - 0.75² = 0.4375.
    auto out = [t](auto in) { return 1 - in(1 - t); };
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return power(2)(t);
        case Ease::OutQuad: return out(power(2));
        case Ease::InOutQuad: return InOut(power(2), t);
        case Ease::InCubic: return power(3)(t);
        case Ease::OutCubic: return out(power(3));
        case Ease::InOutCubic: return InOut(power(3), t);
        case Ease::InQuart: return power(4)(t);
        case Ease::OutQuart: return out(power(4));
        case Ease::InOutQuart: return InOut(power(4), t);
        case Ease::InQuint: return power(5)(t);
        case Ease::OutQuint: return out(power(5));
        case Ease::InOutQuint: return InOut(power(5), t);
        case Ease::InSine: return sine(t);
        case Ease::OutSine: return out(sine);
        case Ease::InOutSine: return InOut(sine, t);
        case Ease::InExpo: return t >= 1 ? 1.0f : expo(t);
        case Ease::OutExpo: return t >= 1 ? 1.0f : out(expo);
        case Ease::InOutExpo: return t >= 1 ? 1.0f : InOut(expo, t);
        case Ease::InCirc: return circ(t);
        case Ease::OutCirc: return out(circ);
        case Ease::InOutCirc: return InOut(circ, t);
        case Ease::InBack: return back(t);
        case Ease::OutBack: return out(back);
        case Ease::InOutBack: return InOut(back, t);
        case Ease::InElastic: return elastic(t);
        case Ease::OutElastic: return out(elastic);
        case Ease::InOutElastic: return InOut(elastic, t);
        case Ease::InBounce: return bounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOut(bounce, t);
    }
    return t;
}

}  // namespace korveld
