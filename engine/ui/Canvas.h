// Canvas: the root of a UI tree. A screen-space canvas covers the whole screen;
// its size in canvas units is the screen's pixels divided by its scale factor
// (from a CanvasScaler on the same object, or its own scaleFactor). Canvases
// draw in sortingOrder, lowest first; a nested canvas sorts with its root
// unless it overrides sorting.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/platform/Rect.h"

#include <vector>

namespace korveld {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
KORVELD_ENUM_NAMES(RenderMode, {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                   {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"}, {RenderMode::WorldSpace, "WorldSpace"})

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;  // a nested canvas with its own order
    float scaleFactor = 1;         // used when no CanvasScaler sits beside it

    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The canvas whose sortingOrder this one draws with (itself when root or overriding).
    const Canvas& sortingCanvas() const;
    // Pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas's own area in canvas units: the screen for screen-space canvases,
    // its RectTransform's size for a world-space one.
    Rect canvasRect() const;

    // The world's enabled canvases on active objects, in the order they went live.
    static const std::vector<Canvas*>& Live();
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ComponentType<Canvas>& t) {
        t.Field("renderMode", &Canvas::renderMode)
            .Field("sortingOrder", &Canvas::sortingOrder)
            .Field("overrideSorting", &Canvas::overrideSorting)
            .Field("scaleFactor", &Canvas::scaleFactor);
    }
};

}  // namespace korveld
