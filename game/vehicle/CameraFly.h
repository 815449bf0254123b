// The scripted camera flight of the intro and the work approaches. Each time
// it is enabled it flies through the level's next flight entry in 2.5 s, with
// position and rotation arriving together, then disables itself; only the
// first flight of a level leads on to the start-engine button.
#pragma once

#include "engine/core/Registry.h"

namespace korveld {

class CameraFly : public Component {
public:
    Ref<GameObject> startPos, endPos;  // the current flight's points
    float moveSpeed = 50;              // metres per second
    float rotateSpeed = 50;            // degrees per second
    int counter = 0;                   // flights finished or skipped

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
