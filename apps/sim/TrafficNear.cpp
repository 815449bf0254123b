/*
 * Builds one line of text from the controller's two lists, cars first and pedestrians after them,
 * with a bracketed entry for each active object near the point. Without a controller the result is
 * the same empty string as for an empty street.
 */
#include "TrafficNear.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/vehicle/VehicleMath.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/AIVehicle.h"

#include <cmath>
#include <cstdio>

namespace korveld {

namespace {

// Height is ignored, and comparing squares avoids a root: an offset of 3 in x and 4 in z gives 25,
// which a radius of 5 leaves out because the test is strict.
bool WithinOnTheGround(const Vector3& a, const Vector3& b, float radius) {
    const Vector3 d = a - b;
    return d.x * d.x + d.z * d.z < radius * radius;
}

}  // namespace

std::string TrafficNear(const Vector3& at, float radius) {
    AIContoller* settings = AIContoller::Instance();
    if (!settings) return "";
    std::string line;
    char part[200];
    for (const Ref<GameObject>& car : settings->vehicleInstancedList) {
        if (!car || !car->activeInHierarchy()) continue;
        const Transform& t = car->transform();
        if (!WithinOnTheGround(t.position(), at, radius)) continue;
        const AIVehicle* driver = car->GetComponent<AIVehicle>();
        if (!driver) continue;
        const GameObject* node = driver->currentNode.Get();
        const GameObject* next = driver->nextNode.Get();
        // snprintf stops at the end of part, so long node names cut the entry short instead of
        // overrunning it. Adding 360 before fmod prints a heading of -90 as 270.
        std::snprintf(
            part, sizeof part, " [car (%.1f, %.1f) heading %.0f, %.0f km/h,%s%s%s still %.1f s, node %s -> %s]",
            t.position().x, t.position().z, std::fmod(HeadingOf(t) + 360.0f, 360.0f), driver->vehicleSpeed,
            driver->AIBrake ? " brake," : "", driver->trafficStop ? " phase," : "", driver->RearGear ? " blocked," : "",
            driver->resetTime, node ? node->name.c_str() : "-", next ? next->name.c_str() : "-");
        line += part;
    }
    for (const Ref<GameObject>& human : settings->humansInstancedList) {
        if (!human || !human->activeInHierarchy()) continue;
        const Vector3 p = human->transform().position();
        if (!WithinOnTheGround(p, at, radius)) continue;
        std::snprintf(part, sizeof part, " [pedestrian (%.1f, %.1f)]", p.x, p.z);
        line += part;
    }
    return line;
}

}  // namespace korveld
