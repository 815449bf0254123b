// ShadowPass: the sun's shadow map. Fits an orthographic box from the sun
// around the part of the view within the quality level's shadow distance
// (snapped to whole texels so shadows do not shimmer as the camera moves) and
// draws the casters' depth into it.
#pragma once

#include "apps/window/Gl.h"
#include "engine/render/DrawList.h"

namespace korveld::window {

class MeshCache;

class ShadowPass {
public:
    ShadowPass();
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    bool ok() const { return program_ != 0; }
    // The light's view-projection for a camera at `eye` looking along `forward`.
    glm::mat4 Fit(const Vector3& eye, const Vector3& forward, const Vector3& sunDir, float distance, int resolution);
    // Draws the casters into the map (resized when the resolution changed); returns the draw calls.
    int Render(const glm::mat4& lightViewProj, const std::vector<DrawBatch*>& batches, MeshCache& meshes,
               int resolution);
    GLuint texture() const { return texture_; }
    int resolution() const { return size_; }

private:
    GLuint program_ = 0, fbo_ = 0, texture_ = 0;
    GLint viewProjLoc_ = -1;
    int size_ = 0;
};

}  // namespace korveld::window
