// The order the screen-space UI is drawn in, the one the player sees: canvases
// by sorting order, lowest first (a nested canvas that overrides sorting is a
// layer of its own at its order; any other nested canvas draws inside its
// parent's); equal orders keep hierarchy order across scenes; inside a layer,
// graphics in hierarchy order, a parent before its children and earlier
// siblings before later ones, so whatever comes later covers what came before.
// Only graphics active in the hierarchy and enabled are listed. The hit test
// (UIEvents::Raycast) picks the last of these under a point that takes hits.
#pragma once

#include <vector>

namespace korveld {

class Canvas;
class Graphic;

struct UIDrawLayer {
    Canvas* canvas = nullptr;         // the root or overriding canvas of the layer
    std::vector<Graphic*> graphics;  // in drawing order
};

// Every layer of the current world's loaded scenes, in drawing order.
std::vector<UIDrawLayer> UILayersInDrawOrder();
// The same graphics as one list.
std::vector<Graphic*> GraphicsInDrawOrder();

}  // namespace korveld
