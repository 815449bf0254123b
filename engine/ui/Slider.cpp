/*
 * Holds a slider's value and mirrors it onto the fill image and the handle. A pointer position
 * becomes a fraction of the track, then a value, and passes through Set like a value from code, so
 * fitting, redrawing and notifying happen in one place.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(Slider);

float Slider::Fit(float value) const {
    // Sorted because the range may run backwards, and std::clamp requires the low bound first.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    // NaN would pass through the clamp and never equal value_, so every call would count as a
    // change.
    if (std::isnan(value)) value = lo;
    value = std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    float fitted = Fit(value);
    if (fitted == value_) return;
    value_ = fitted;
    ShowValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float value) {
    minValue_ = value;
    Set(value_, true);
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    float span = maxValue_ - minValue_;
    // A reversed range works too: min 10, max 0 and value 4 give -6 / -10, or 0.6.
    return span == 0 ? 0.0f : (value_ - minValue_) / span;
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::Awake() {
    value_ = Fit(value_);
    ShowValue();
}

void Slider::ShowValue() {
    const float f = normalizedValue();
    if (fillImage) fillImage->SetFillAmount(f);
    if (handleRect) {
        // Moving both anchors together keeps the handle's width equal to its sizeDelta.
        handleRect->anchorMin.x = handleRect->anchorMax.x = f;
        handleRect->anchoredPosition.x = 0;
    }
}

void Slider::SetFromPoint(const Vector2& screenPoint) {
    if (!IsInteractable()) return;
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->screenRect();
    if (r.width <= 0) return;
    SetNormalizedValue((screenPoint.x - r.x) / r.width);
}

}  // namespace korveld
