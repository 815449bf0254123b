// FollowCamera: keeps its object (a camera) behind and above a target,
// swinging round after the target's heading and looking at a point on it.
// Farther back and higher while the target tows a trailer (a connected
// TrailerHitch on it). Runs in LateUpdate, after the target has moved;
// disabling the component leaves the camera to scripted flights, which may
// re-parent it (the camera's world pose is what is set).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace korveld {

class FollowCamera : public Component {
public:
    Ref<GameObject> target;
    float distance = 12.0f;         // m behind the target
    float height = 5.0f;            // m above it
    float trailerDistance = 20.0f;  // while towing
    float trailerHeight = 7.5f;
    float damping = 3.0f;                    // 1/s: how quickly height and distance settle; 0: at once
    float rotationDamping = 3.0f;            // 1/s: how quickly it swings behind the heading; 0: at once
    Vector3 lookAtOffset{0.0f, 1.5f, 0.0f};  // in the target's frame

    void SetTarget(GameObject* newTarget);
    // Puts the camera at its place at once, without easing.
    void Snap();
    bool trailerConnected() const;
    // The camera's distance behind the target as it stands now (eases towards the wanted one).
    float currentDistance() const { return distance_; }

    void Start() override;
    void LateUpdate() override;

    static void Describe(ComponentType<FollowCamera>& t) {
        t.Field("target", &FollowCamera::target)
            .Field("distance", &FollowCamera::distance)
            .Field("height", &FollowCamera::height)
            .Field("trailerDistance", &FollowCamera::trailerDistance)
            .Field("trailerHeight", &FollowCamera::trailerHeight)
            .Field("damping", &FollowCamera::damping)
            .Field("rotationDamping", &FollowCamera::rotationDamping)
            .Field("lookAtOffset", &FollowCamera::lookAtOffset)
            .Operation("Snap", &FollowCamera::Snap);
    }

private:
    void Place(float ease, float turnEase);

    float yaw_ = 0.0f;       // degrees
    float distance_ = 0.0f;  // m
    float y_ = 0.0f;         // world height of the camera
};

}  // namespace korveld
