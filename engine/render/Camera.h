// Camera: a view into the world from its object's transform, looking along the
// transform's forward (+z) with +y up. It owns its projection settings and the
// layer mask of what it shows; renderers ask the live cameras whether they
// are seen. Drawing with these matrices lives in apps/.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Frustum.h"

#include <cstdint>
#include <vector>

namespace korveld {

class Camera : public Component {
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000;   // metres
    bool orthographic = false;
    float orthographicSize = 5;          // half the view height in metres, when orthographic
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: objects on layer n are shown
    float depth = 0;                     // drawing order; higher draws later, on top

    // Width over height: the screen's unless set. SetAspect(0) returns to the screen's.
    float aspect() const;
    void SetAspect(float value) { aspect_ = value > 0 ? value : 0; }

    // The enabled, active camera tagged "MainCamera" that was enabled first; null when none.
    static Camera* main();
    // Every enabled, active camera, by depth (ties in enabling order).
    static std::vector<Camera*> allCameras();

    glm::mat4 worldToCameraMatrix() const;  // camera space looks down -z, as OpenGL does
    glm::mat4 projectionMatrix() const;     // OpenGL clip space, depth -1..1
    Frustum frustum() const;
    // x, y in 0..1 across the view (0, 0 bottom-left); z the distance in front of the camera, metres.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // Whether a layer is in the culling mask (layers 0 to 31).
    bool Shows(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ComponentType<Camera>& t) {
        t.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("cullingMask", &Camera::cullingMask)
            .Field("depth", &Camera::depth)
            .Field("aspect", &Camera::aspect_);
    }

private:
    float aspect_ = 0;
};

}  // namespace korveld
