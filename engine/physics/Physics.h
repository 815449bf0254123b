// Physics: the static face of the current world's physics for game code:
// ray casts and overlap tests that answer with components, the layer
// collision matrix and gravity. Queries see every collider enabled so far and
// the poses as of the last step (Physics::SyncTransforms pushes moves now).
#pragma once

#include "engine/base/Math.h"
#include "engine/physics/PhysicsTypes.h"

#include <limits>
#include <optional>
#include <vector>

namespace korveld {

class Collider;
class RayBatch;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders; they are left out unless asked for.
enum class QueryTriggers { Ignore, Collide };

class Physics {
public:
    // The hit of a ray, naming components. (Nested: the physics world's own
    // RaycastHit, with handles, already has the plain name.)
    struct RaycastHit {
        Vector3 point{0.0f};
        Vector3 normal{0.0f};   // outward surface normal, unit length
        float distance = 0.0f;  // metres from the origin
        Collider* collider = nullptr;
        Rigidbody* rigidbody = nullptr;  // the collider's body; null for a static collider
        Transform* transform = nullptr;  // the body's transform, or the collider's when static
    };

    static constexpr int kIgnoreRaycastLayer = 2;
    // Every layer but "ignore raycast", as rays use unless told otherwise.
    static constexpr uint32_t kDefaultRaycastLayers = ~LayerBit(kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Closest hit within maxDistance (direction of any length > 0).
    static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                             QueryTriggers triggers = QueryTriggers::Ignore);
    // Every ray of the batch in one pass, each answered as Raycast answers it
    // (RayBatch.h: many rays for the price of fewer); then BatchHit reads them.
    static void Raycast(RayBatch& batch);
    // Ray i's answer after Raycast(batch), naming components; empty for no hit.
    static std::optional<RaycastHit> BatchHit(const RayBatch& batch, size_t i);
    // Colliders whose exact shape meets the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
    static bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                            QueryTriggers triggers = QueryTriggers::Ignore);

    // Layers 0..31; all pairs collide at first. Applies to contacts and triggers.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vector3 gravity();  // m/s^2
    static void SetGravity(const Vector3& gravity);

    // Pushes every transform moved since the last step into the world now.
    static void SyncTransforms();
};

}  // namespace korveld
