// Renderer: something drawn at its object: its world bounds (a local box
// carried by the transform), its material, and whether any live camera sees
// it. MeshRenderer is the plain drawn body; LineRenderer derives from it too.
// Visibility is computed when asked, against the cameras of this moment.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

#include <string>

namespace korveld {

class Renderer : public Component {
public:
    Vector3 boundsCenter{0, 0, 0};  // local box, metres, in the object's own space
    Vector3 boundsSize{1, 1, 1};
    MaterialPtr sharedMaterial;  // the material as shared with others; may be null

    // The world-space box: the local box through the transform (rotation and scale widen it).
    virtual Bounds bounds() const;

    // True while enabled and active and inside the view of an enabled camera
    // whose culling mask holds the object's layer.
    bool isVisible() const;

    // This renderer's own material: on first use a copy of the shared one
    // (named "<name> (Instance)") replaces it here, so changes stay on this
    // renderer. Assigning another sharedMaterial later makes a new copy of that.
    Material* material();

    template <class T>
    static void DescribeInherited(ComponentType<T>& t) {
        t.Field("boundsCenter", &Renderer::boundsCenter)
            .Field("boundsSize", &Renderer::boundsSize)
            .Field("material", &Renderer::sharedMaterial);
    }

private:
    MaterialPtr instance_;
};

class MeshRenderer : public Renderer {
public:
    // The mesh resource or primitive ("Cube", "Sphere", "Plane") the drawing code shows.
    std::string mesh = "Cube";

    static void Describe(ComponentType<MeshRenderer>& t) { t.Field("mesh", &MeshRenderer::mesh); }
};

}  // namespace korveld
