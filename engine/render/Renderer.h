// Renderer: something drawn at its object: its world bounds (a local box
// carried by the transform), its material, and whether any live camera sees
// it. MeshRenderer is the plain drawn body; LineRenderer derives from it too.
// Visibility is computed when asked, against the cameras of this moment.
// While active and enabled a renderer is on its world's RenderList, so the
// drawing code never searches the scene for what to draw.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>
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
    // The material drawing uses: the shared one, so its later changes show on
    // every renderer holding it, unless the game asked for this renderer's own
    // copy through material(). Drawing never makes a copy.
    const Material* drawMaterial() const { return sharedMaterial.get(); }
    bool hasOwnMaterial() const { return instance_ && instance_ == sharedMaterial; }

    void OnEnable() override;
    void OnDisable() override;

    template <class T>
    static void DescribeInherited(ComponentType<T>& t) {
        t.Field("boundsCenter", &Renderer::boundsCenter)
            .Field("boundsSize", &Renderer::boundsSize)
            .Field("material", &Renderer::sharedMaterial);
    }

private:
    friend class RenderList;
    friend class DrawList;
    MaterialPtr instance_;
    int32_t listSlot_ = -1;      // place on the RenderList while enabled
    uint32_t lodHiddenBuild_ = 0;  // the DrawList build whose detail level leaves this out
};

class MeshRenderer : public Renderer {
public:
    // The mesh resource ("Meshes/Truck1", a glTF file) or primitive ("Cube",
    // "Sphere", "Capsule", "Cylinder", "Plane") the drawing code shows. A primitive is stretched over
    // the local box (boundsCenter, boundsSize); a mesh file is drawn in the
    // object's own space and its bounds are the mesh's.
    std::string mesh = "Cube";

    // The loaded mesh, looked up again when `mesh` changes.
    const Mesh& meshAsset() const { return *meshPtr(); }
    const MeshPtr& meshPtr() const;
    bool isPrimitive() const;
    // Local to world for the mesh's vertices.
    glm::mat4 drawMatrix() const;
    Bounds bounds() const override;

    static void Describe(ComponentType<MeshRenderer>& t) { t.Field("mesh", &MeshRenderer::mesh); }

private:
    mutable MeshPtr asset_;
    mutable std::string assetName_;
};

}  // namespace korveld
