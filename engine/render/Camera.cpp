/*
 * Keeps the enabled cameras of a world in a shared list and turns a camera's transform and
 * projection settings into matrices. OnEnable and OnDisable maintain the list that main() and
 * allCameras() read. The frustum and the point mappings are worked out from the two matrices on
 * every call, so a changed setting shows in the next call.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace korveld {
namespace {

// The live cameras of a world, in enabling order.
struct CameraSet : Service {
    std::vector<Camera*> cameras;
};

}  // namespace

KORVELD_COMPONENT(Camera);

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    int h = Screen::height();
    return h > 0 ? float(Screen::width()) / float(h) : 1.0f;
}

void Camera::OnEnable() { WorldService<CameraSet>().cameras.push_back(this); }

void Camera::OnDisable() {
    auto& list = WorldService<CameraSet>().cameras;
    // std::remove keeps the others in order, which main() relies on to find the first enabled.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
    for (Camera* c : WorldService<CameraSet>().cameras)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    // A copy is sorted, so the shared list stays in enabling order.
    std::vector<Camera*> out = WorldService<CameraSet>().cameras;
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Position and rotation only: the object's scale does not stretch the view.
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +z; camera space looks along -z.
    return glm::scale(glm::mat4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    float a = aspect();
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Far is kept beyond near, as the projection divides by their difference.
    float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, nearPlane,
                          farPlane);
    float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    return glm::perspective(fov * math::kDeg2Rad, a, nearPlane, farPlane);
}

Frustum Camera::frustum() const { return Frustum::FromMatrix(projectionMatrix() * worldToCameraMatrix()); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // In perspective w is 0 in the plane of the eye. Behind it w is negative and x and y come out
    // mirrored, so callers need z > 0 before using them.
    float w = std::fabs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * float(Screen::width()), v.y * float(Screen::height()), v.z};
}

}  // namespace korveld
