// A person walking to the truck along a path of waypoints (the children of
// `waypoints`, in order), once: it walks straight at `speed`, turns toward
// the next point at `rotSpeed`, and at the last point its walk animation
// ends and the component switches itself off. The food approach enables it.
#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Animator.h"

namespace korveld {

class MoveBeggar : public Component {
public:
    static constexpr float kReachedDistance = 1;  // units from a waypoint that count as there

    Ref<GameObject> waypoints;  // its children are the path
    Ref<GameObject> currentWaypoint;
    int counter = 0;
    float rotSpeed = 360;  // degrees per second
    Quaternion lookRotation{1, 0, 0, 0};
    float speed = 10;  // units per second

    void Start() override;
    void Update() override;

    static void Describe(ComponentType<MoveBeggar>& t);

private:
    void AimAt(int index);
    int WaypointCount() const;
    Ref<Animator> animator_;
};

}  // namespace korveld
