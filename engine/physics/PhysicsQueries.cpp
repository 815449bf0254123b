// PhysicsWorld: ray casts and overlap queries, answered by the query grid.
#include "engine/base/Log.h"
#include "engine/base/WorldBounds.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldState.h"

#include <cmath>
#include <string>

namespace korveld {

using namespace physics;

namespace {

using bounds::Finite;

// Far beyond any level: a ray of "infinite" length is cut here so the cell
// walk ends.
constexpr float kLongestRay = 1.0e6f;

}  // namespace

// [Queries]

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                uint32_t layerMask, bool includeTriggers) const {
    // Zero, negative and NaN distances all fail this test and count as a plain miss, without a
    // warning.
    if (!(maxDistance > 0.0f)) return std::nullopt;
    const float length = glm::length(direction);
    // The length test also refuses directions so large that squaring them overflows, such as a
    // component of 1e30.
    if (!Finite(origin) || !(length > 0.0f) || !std::isfinite(length)) {
        Log::Warning("Physics: Raycast: origin must be finite and direction non-zero");
        return std::nullopt;
    }
    // With a unit direction the hit distance is in world units: direction (0, 0, 5) and distance 2
    // reach 2 units along Z, not 10.
    const glm::vec3 dir = direction / length;
    QueryGrid::RayResult r;
    // An infinite maxDistance passes the earlier test and is cut to kLongestRay here.
    if (!state_->grid.Raycast(origin, dir, std::min(maxDistance, kLongestRay), layerMask, includeTriggers, r)) {
        return std::nullopt;
    }
    // The grid answers with its own entry number; the owner is the collider slot, from which the
    // id and user value are read.
    const uint32_t slot = state_->grid.EntryOwner(r.entry);
    RaycastHit hit;
    hit.distance = r.distance;
    hit.point = origin + dir * r.distance;
    hit.normal = r.normal;
    hit.collider = state_->ColliderHandle(slot);
    hit.userValue = state_->colliders[slot].desc.userValue;
    return hit;
}

namespace {

// Carries the casting body through the grid's untyped callback pointer. It owns nothing and is
// used only during one cast.
struct BodyRay {
    const WorldState* state;
    uint32_t selfSlot;
    const btRigidBody* self;
};

// Decides for each collider whether a ray cast from a body may hit it: never the body's own
// colliders, and otherwise only what that body could collide with according to Bullet.
bool AcceptForBody(const void* context, uint32_t colliderSlot) {
    const auto& ray = *static_cast<const BodyRay*>(context);
    const ColliderSlot& c = ray.state->colliders[colliderSlot];
    // A standalone collider is tested through its own Bullet object, and one without such an
    // object is accepted.
    if (c.desc.body.IsNull()) return !c.object || ray.self->checkCollideWith(c.object.get());
    if (c.desc.body.index == ray.selfSlot) return false;
    const btRigidBody* other = ray.state->bodies[c.desc.body.index].body.get();
    // An attached collider has the same answer as its whole body, so pairs excluded from colliding
    // are also excluded from the ray.
    return !other || ray.self->checkCollideWith(other);
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::RaycastFromBody(BodyId self, glm::vec3 origin, glm::vec3 direction,
                                                        float maxDistance, uint32_t layerMask) const {
    const BodySlot* body = state_->FindBody(self, "RaycastFromBody");
    if (!body || !body->body) return std::nullopt;
    if (!(maxDistance > 0.0f)) return std::nullopt;
    const float length = glm::length(direction);
    if (!Finite(origin) || !(length > 0.0f) || !std::isfinite(length)) {
        Log::Warning("Physics: RaycastFromBody: origin must be finite and direction non-zero");
        return std::nullopt;
    }
    const glm::vec3 dir = direction / length;
    // Lives on the stack, which is enough because the grid uses it only within the call below.
    const BodyRay context{state_.get(), self.index, body->body.get()};
    QueryGrid::RayResult r;
    // The filter runs inside the grid's search and not on its result, otherwise the body's own
    // collider could be the nearest hit and hide what lies behind it. Triggers are always left
    // out.
    if (!state_->grid.Raycast(origin, dir, std::min(maxDistance, kLongestRay), layerMask, false, r, &AcceptForBody,
                              &context)) {
        return std::nullopt;
    }
    const uint32_t slot = state_->grid.EntryOwner(r.entry);
    RaycastHit hit;
    hit.distance = r.distance;
    hit.point = origin + dir * r.distance;
    hit.normal = r.normal;
    hit.collider = state_->ColliderHandle(slot);
    hit.userValue = state_->colliders[slot].desc.userValue;
    return hit;
}

size_t PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, bool includeTriggers,
                                   std::vector<ColliderId>& out) const {
    // Radius 0 is allowed and asks about a single point, while the negated comparison refuses NaN.
    if (!Finite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::Warning("Physics: OverlapSphere: centre must be finite and radius 0 or more");
        return 0;
    }
    // The scratch buffer is shared by all overlap and check queries of this world, which avoids a
    // new allocation each time. Although these methods are const they write to it, so two of them
    // must not run at once on the same world.
    queryScratch_.clear();
    state_->grid.OverlapSphere(center, radius, layerMask, includeTriggers, queryScratch_);
    // Results are appended and out is not cleared, while the return value counts only this query:
    // with 3 ids already in out and 2 found, it returns 2 and out holds 5.
    for (uint32_t slot : queryScratch_) out.push_back(state_->ColliderHandle(slot));
    return queryScratch_.size();
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                                    bool includeTriggers) const {
    std::vector<ColliderId> out;
    OverlapSphere(center, radius, layerMask, includeTriggers, out);
    return out;
}

bool PhysicsWorld::CheckSphere(glm::vec3 center, float radius, uint32_t layerMask, bool includeTriggers) const {
    if (!Finite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::Warning("Physics: CheckSphere: centre must be finite and radius 0 or more");
        return false;
    }
    queryScratch_.clear();
    // Uses the same search as OverlapSphere but needs only to know whether anything was found,
    // which is what the extra true is for. No ids are made.
    state_->grid.OverlapSphere(center, radius, layerMask, includeTriggers, queryScratch_, true);
    return !queryScratch_.empty();
}

size_t PhysicsWorld::OverlapBounds(const Aabb& box, uint32_t layerMask, bool includeTriggers,
                                   std::vector<ColliderId>& out) const {
    if (!Finite(box.min) || !Finite(box.max)) {
        Log::Warning("Physics: OverlapBounds: bounds must be finite");
        return 0;
    }
    queryScratch_.clear();
    state_->grid.OverlapBounds(box, layerMask, includeTriggers, queryScratch_);
    // The same appending rule as in OverlapSphere: earlier contents of out stay and are not
    // counted in the result.
    for (uint32_t slot : queryScratch_) out.push_back(state_->ColliderHandle(slot));
    return queryScratch_.size();
}

std::vector<ColliderId> PhysicsWorld::OverlapBounds(const Aabb& box, uint32_t layerMask, bool includeTriggers) const {
    std::vector<ColliderId> out;
    OverlapBounds(box, layerMask, includeTriggers, out);
    return out;
}

bool PhysicsWorld::CheckBounds(const Aabb& box, uint32_t layerMask, bool includeTriggers) const {
    if (!Finite(box.min) || !Finite(box.max)) {
        Log::Warning("Physics: CheckBounds: bounds must be finite");
        return false;
    }
    queryScratch_.clear();
    // As in CheckSphere, one match is enough, so only the emptiness of the buffer is looked at.
    // Bounds that are not finite count as touching nothing.
    state_->grid.OverlapBounds(box, layerMask, includeTriggers, queryScratch_, true);
    return !queryScratch_.empty();
}

}  // namespace korveld
