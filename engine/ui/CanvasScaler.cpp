/*
 * Turns the current screen size or density into one factor of pixels per canvas unit, reading
 * Screen afresh on each call. Each mode proposes a factor, and one check at the end replaces an
 * unusable one with 1.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(CanvasScaler);

float CanvasScaler::ScaleFactor() const {
    float result = 1;
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: result = scaleFactor; break;
        case ScaleMode::ConstantPhysicalSize:
            result = defaultSpriteDPI > 0 ? Screen::dpi() / defaultSpriteDPI : 1.0f;
            break;
        case ScaleMode::ScaleWithScreenSize: {
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0) break;
            float sx = float(Screen::width()) / referenceResolution.x;
            float sy = float(Screen::height()) / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                    // A weighted geometric mean: with sx 2, sy 0.5 and t 0.5 the logs 1 and -1
                    // cancel and the scale is 1, where a plain average would give 1.25.
                    result = std::exp2((1 - t) * std::log2(sx) + t * std::log2(sy));
                    break;
                }
                case ScreenMatchMode::Expand: result = std::min(sx, sy); break;
                case ScreenMatchMode::Shrink: result = std::max(sx, sy); break;
            }
            break;
        }
    }
    // A zero-sized screen can make the logs infinite or the sum NaN; those end as 1 too.
    return result > 0 && std::isfinite(result) ? result : 1.0f;
}

}  // namespace korveld
