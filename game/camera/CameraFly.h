// The scripted camera flight of the intro and the work approaches. Each time
// it is enabled it flies through the next entry of `flights` in 2.5 s, with
// position and rotation arriving together, then disables itself; an enable
// with no entry left is skipped (and counted). When the first flight of a
// level arrives it raises onFirstFlightEnd, which leads on to the
// start-engine button.
//
// The level controller hands over the level's flights when it lays the level
// out and listens to onFirstFlightEnd; the camera never asks the controller.
#pragma once

#include "engine/base/Event.h"
#include "engine/core/Registry.h"
#include "game/camera/CameraAnimPositions.h"

#include <vector>

namespace korveld {

class CameraFly : public Component {
public:
    Ref<GameObject> startPos, endPos;          // the current flight's points
    float moveSpeed = 50;                      // metres per second
    float rotateSpeed = 50;                    // degrees per second
    int counter = 0;                           // flights finished or skipped
    std::vector<CameraAnimPositions> flights;  // the level's flights, used in order, each once
    Event<> onFirstFlightEnd;                  // the flight with counter 0 arrived

    static constexpr float kFlightSeconds = 2.5f;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(ComponentType<CameraFly>& t) {
        t.Field("moveSpeed", &CameraFly::moveSpeed).Field("rotateSpeed", &CameraFly::rotateSpeed);
    }
};

// Rotation from `from` toward `to` by at most maxDegrees.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// Angle between two rotations, degrees.
float AngleBetween(const Quaternion& a, const Quaternion& b);

}  // namespace korveld
