/*
 * Places a renderer in the world for drawing and visibility tests. Primitives are stretched over
 * the local box, while mesh files use their own geometry and bounds; drawMatrix and bounds must
 * make the same choice, or culling would test a different box from the one drawn.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"

#include <glm/gtc/matrix_transform.hpp>

namespace korveld {

KORVELD_COMPONENT(MeshRenderer);

Bounds Renderer::bounds() const {
    return Bounds::Transformed(transform().localToWorldMatrix(), boundsCenter, boundsSize);
}

void Renderer::OnEnable() { WorldService<RenderList>().Add(*this); }

void Renderer::OnDisable() {
    if (RenderList* list = RenderList::Find()) list->Remove(*this);
}

bool MeshRenderer::isPrimitive() const {
    return Mesh::IsPrimitive(mesh);
}

const MeshPtr& MeshRenderer::meshPtr() const {
    // The name is compared on each call, so assigning `mesh` is enough to switch assets.
    if (!asset_ || assetName_ != mesh) {
        asset_ = Mesh::Load(mesh);
        assetName_ = mesh;
    }
    return asset_;
}

glm::mat4 MeshRenderer::drawMatrix() const {
    const glm::mat4& m = transform().localToWorldMatrix();
    if (!isPrimitive()) return m;
    // Applied right to left: with size 2 and centre 1, a vertex at 0.5 goes to 1, then 2, before
    // the object's transform.
    return m * glm::translate(glm::mat4(1), boundsCenter) * glm::scale(glm::mat4(1), boundsSize);
}

Bounds MeshRenderer::bounds() const {
    if (isPrimitive()) return Renderer::bounds();
    const Bounds& local = meshAsset().bounds;
    return Bounds::Transformed(transform().localToWorldMatrix(), local.center, local.size());
}

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    const int layer = gameObject().layer;
    const Bounds box = bounds();
    for (Camera* camera : Camera::allCameras())
        if (camera->Shows(layer) && camera->frustum().Intersects(box)) return true;
    return false;
}

Material* Renderer::material() {
    if (!instance_ || instance_ != sharedMaterial) {
        instance_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        instance_->name = (sharedMaterial ? sharedMaterial->name : std::string("Material")) + " (Instance)";
        // Storing the copy in both pointers makes later calls return it and drawing use it.
        sharedMaterial = instance_;
    }
    return instance_.get();
}

}  // namespace korveld
