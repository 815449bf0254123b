// CanvasScaler: how a canvas scales to the screen. With ScaleWithScreenSize a
// layout made for referenceResolution fills any screen: the scale follows the
// width (match 0), the height (match 1) or a blend in between, blended in
// log space so doubling one side doubles the scale.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace korveld {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                  // ConstantPixelSize
    Vector2 referenceResolution{800, 600};  // ScaleWithScreenSize, pixels
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;        // 0 width .. 1 height
    float referencePixelsPerUnit = 100;  // sprite pixels per canvas unit at scale 1
    float defaultSpriteDPI = 96;         // ConstantPhysicalSize: the density a layout unit is made for

    // Pixels per canvas unit for the current screen.
    float ScaleFactor() const;

    static void Describe(ComponentType<CanvasScaler>& t) {
        t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
            .Field("scaleFactor", &CanvasScaler::scaleFactor)
            .Field("referenceResolution", &CanvasScaler::referenceResolution)
            .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
            .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
            .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
            .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
    }
};

KORVELD_ENUM_NAMES(CanvasScaler::ScaleMode, {CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                   {CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
                   {CanvasScaler::ScaleMode::ConstantPhysicalSize, "ConstantPhysicalSize"})
KORVELD_ENUM_NAMES(CanvasScaler::ScreenMatchMode,
                   {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                   {CanvasScaler::ScreenMatchMode::Expand, "Expand"}, {CanvasScaler::ScreenMatchMode::Shrink, "Shrink"})

}  // namespace korveld
