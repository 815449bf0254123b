// Slider: a value between minValue and maxValue (0..1 by default), optionally
// whole numbers, moved by the player or set by code. onValueChanged runs only
// when the value really changes, and never for SetValueWithoutNotify. The
// track runs left to right across the slider's rectangle.
#pragma once

#include "engine/base/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace korveld {

class Slider : public Selectable {
public:
    Event<float> onValueChanged;
    bool wholeNumbers = false;
    Ref<Image> fillImage;           // a filled image that shows the value, when set
    Ref<RectTransform> handleRect;  // a handle kept at the value along the track, when set

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // The value is clamped into the new range, with notice when that changes it.
    void SetMinValue(float value);
    void SetMaxValue(float value);
    // The value as a fraction of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    void Awake() override;  // clamps the value read from the file, without notice
    void Start() override { ShowValue(); }
    void OnPointerDown(const Vector2& screenPoint) override { SetFromPoint(screenPoint); }
    void OnDrag(const Vector2& screenPoint) override { SetFromPoint(screenPoint); }

    static void Describe(ComponentType<Slider>& t) {
        t.Field("minValue", &Slider::minValue_)
            .Field("maxValue", &Slider::maxValue_)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("value", &Slider::value_)
            .Field("onValueChanged", &Slider::onValueChanged)
            .Field("fillImage", &Slider::fillImage)
            .Field("handleRect", &Slider::handleRect)
            .Operation("SetValue", &Slider::SetValue);
    }

private:
    float Fit(float value) const;
    void Set(float value, bool notify);
    void SetFromPoint(const Vector2& screenPoint);
    void ShowValue();

    float minValue_ = 0, maxValue_ = 1, value_ = 0;
};

}  // namespace korveld
