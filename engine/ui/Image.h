// UI graphics: a tinted rectangle (Graphic) and an image with a fill amount,
// used for bars, fades and icons. Drawing lives in apps/.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

#include <algorithm>

namespace korveld {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    static void Describe(ComponentType<Graphic>& t) {
        t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

class Image : public Graphic {
public:
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = std::clamp(v, 0.0f, 1.0f); }
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;

    static void Describe(ComponentType<Image>& t) {
        t.Field("color", &Image::color)
            .Field("raycastTarget", &Image::raycastTarget)
            .Field("fillAmount", &Image::fillAmount_)
            .Field("preserveAspect", &Image::preserveAspect)
            .Field("fillMethod", &Image::fillMethod)
            .Operation("SetFillAmount", &Image::SetFillAmount);
    }

private:
    float fillAmount_ = 1;
};

KORVELD_ENUM_NAMES(Image::FillMethod, {Image::FillMethod::Horizontal, "Horizontal"},
                   {Image::FillMethod::Vertical, "Vertical"}, {Image::FillMethod::Radial360, "Radial360"})

}  // namespace korveld
