/*
 * Renders the scene's depth as the sun sees it into one square texture, set up for comparing
 * lookups. A frame first calls Fit for the light's matrix, then hands that matrix to Render, which
 * remakes the texture if the size changed and draws the batches. Both calls need the same
 * resolution, because Fit snaps to the texels of the map that Render fills. Construction, Render
 * and destruction issue GL commands and need the context current.
 */
#include "apps/window/ShadowPass.h"

#include "apps/window/MeshCache.h"
#include "apps/window/Shaders.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace korveld::window {

ShadowPass::ShadowPass() {
    program_ = BuildProgram(shaders::kDepthVertex, shaders::kDepthFragment, "shadow depth");
    if (program_) viewProjLoc_ = glGetUniformLocation(program_, "uViewProj");
    glGenFramebuffers(1, &fbo_);
}

ShadowPass::~ShadowPass() {
    if (texture_) glDeleteTextures(1, &texture_);
    glDeleteFramebuffers(1, &fbo_);
    if (program_) glDeleteProgram(program_);
}

glm::mat4 ShadowPass::Fit(const Vector3& eye, const Vector3& forward, const Vector3& sunDir, float distance,
                          int resolution) {
    // For a distance of 100 the half side is 75 and the focus lies 40 ahead, so the box reaches
    // from 35 behind the eye to 115 ahead.
    const float radius = std::max(10.0f, distance * 0.75f);
    Vector3 flat(forward.x, 0, forward.z);
    // Looking straight up or down leaves no horizontal direction, and normalising a zero vector
    // would give NaN.
    if (glm::dot(flat, flat) < 1e-6f) flat = Vector3(0, 0, 1);
    const Vector3 focus = eye + glm::normalize(flat) * (distance * 0.4f);
    // The view looks from the origin, so it turns with the sun alone and the texel grid stays put
    // while the camera moves. The up vector changes for a near vertical sun, where lookAt would
    // otherwise degenerate.
    const glm::mat4 view = glm::lookAt(Vector3(0), -sunDir, std::abs(sunDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0));
    // Snap the box's centre to whole texels in light space.
    const float texel = 2.0f * radius / static_cast<float>(std::max(1, resolution));
    Vector3 c = Vector3(view * glm::vec4(focus, 1.0f));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float depth = 400.0f;
    // View space looks down -z, hence the negated c.z: the box is 800 deep, centred on the focus.
    const glm::mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - depth, -c.z + depth);
    return proj * view;
}

int ShadowPass::Render(const glm::mat4& lightViewProj, const std::vector<DrawBatch*>& batches, MeshCache& meshes,
                       int resolution) {
    if (!program_) return 0;
    if (resolution != size_) {
        if (texture_) glDeleteTextures(1, &texture_);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        // There is no colour attachment, so colour output is switched off; the framebuffer object
        // remembers this.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        size_ = resolution;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light so that lit surfaces do not shadow
    // themselves.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    meshes.Upload(batches, 0);
    int calls = 0;
    // Surfaces with an alpha of 0.5 or less cast no shadow.
    for (const DrawBatch* b : batches)
        if (b->mesh->primitives[b->primitive].surface.baseColor.a > 0.5f && meshes.Draw(*b)) ++calls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return calls;
}

}  // namespace korveld::window
