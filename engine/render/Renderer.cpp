#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace korveld {

KORVELD_COMPONENT(MeshRenderer);

Bounds Renderer::bounds() const {
    return Bounds::Transformed(transform().localToWorldMatrix(), boundsCenter, boundsSize);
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
        sharedMaterial = instance_;
    }
    return instance_.get();
}

}  // namespace korveld
