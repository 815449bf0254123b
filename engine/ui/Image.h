// UI graphics: a tinted rectangle (Graphic), the base of every drawn UI
// element, and an image showing a sprite, optionally filled in part (bars,
// fades, icons, star ratings). Drawing lives in apps/.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <algorithm>

namespace korveld {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // takes pointer hits (and so covers what lies beneath)
    MaterialPtr material;       // null: the default UI material

    // Every graphic type shares these fields.
    template <class T>
    static void DescribeInherited(ComponentType<T>& t) {
        t.Field("color", &Graphic::color)
            .Field("raycastTarget", &Graphic::raycastTarget)
            .Field("material", &Graphic::material);
    }
};

class Image : public Graphic {
public:
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    enum class Type { Simple, Sliced, Tiled, Filled };

    Sprite sprite;  // none: a plain tinted rectangle
    Type type = Type::Simple;
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = std::clamp(v, 0.0f, 1.0f); }
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // which edge or corner the fill starts from
    bool fillClockwise = true;

    // Sizes the image's RectTransform to its sprite's pixels (scaled by the
    // sprite's pixels per unit against 100); nothing without a sprite.
    void SetNativeSize();

    void Awake() override { SetFillAmount(fillAmount_); }

    static void Describe(ComponentType<Image>& t) {
        t.Field("sprite", &Image::sprite)
            .Field("imageType", &Image::type)  // "type" names the component in a file
            .Field("fillAmount", &Image::fillAmount_)
            .Field("preserveAspect", &Image::preserveAspect)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillClockwise", &Image::fillClockwise)
            .Operation("SetFillAmount", &Image::SetFillAmount)
            .Operation("SetNativeSize", &Image::SetNativeSize);
    }

private:
    float fillAmount_ = 1;
};

KORVELD_ENUM_NAMES(Image::FillMethod, {Image::FillMethod::Horizontal, "Horizontal"},
                   {Image::FillMethod::Vertical, "Vertical"}, {Image::FillMethod::Radial360, "Radial360"})
KORVELD_ENUM_NAMES(Image::Type, {Image::Type::Simple, "Simple"}, {Image::Type::Sliced, "Sliced"},
                   {Image::Type::Tiled, "Tiled"}, {Image::Type::Filled, "Filled"})

}  // namespace korveld
