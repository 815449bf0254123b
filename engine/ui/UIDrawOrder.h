// The order the screen-space UI is drawn in, the one the player sees: canvases
// by sorting order, lowest first (a nested canvas that overrides sorting is a
// layer of its own at its order; any other nested canvas draws inside its
// parent's); equal orders keep hierarchy order across scenes; inside a layer,
// graphics in hierarchy order, a parent before its children and earlier
// siblings before later ones, so whatever comes later covers what came before.
// Only graphics active in the hierarchy and enabled are listed. The hit test
// (UIEvents::Raycast) picks the last of these under a point that takes hits.
// Particle systems on a screen-space canvas (the confetti) are the UI's too:
// each layer lists them with their place among its graphics, and the world's
// draw leaves them out (DrawnWithUI).
#pragma once

#include <cstddef>
#include <vector>

namespace korveld {

class Canvas;
class GameObject;
class Graphic;
class ParticleSystem;

struct UIDrawLayer {
    Canvas* canvas = nullptr;         // the root or overriding canvas of the layer
    std::vector<Graphic*> graphics;  // in drawing order
    // The layer's active particle systems in hierarchy order, each with the
    // number of graphics drawn before it: one after its own object's graphics
    // and before its children's and later siblings'.
    struct Particles {
        size_t before = 0;
        ParticleSystem* system = nullptr;
    };
    std::vector<Particles> particles;
};

// Whether the object sits under a screen-space canvas, so the UI pass draws
// its particles in screen space and the world's draw must not.
bool DrawnWithUI(const GameObject& object);

// Every layer of the current world's loaded scenes, in drawing order.
std::vector<UIDrawLayer> UILayersInDrawOrder();
// The same graphics as one list.
std::vector<Graphic*> GraphicsInDrawOrder();

}  // namespace korveld
