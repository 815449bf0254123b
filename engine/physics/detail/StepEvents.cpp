// The events of a step: contacts begun and ended (from Bullet's manifolds)
// and trigger overlaps entered and left (from the query grid and exact tests).
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/WorldState.h"

#include <algorithm>

namespace korveld::physics {
namespace {

struct AnyPenetration final : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Contact tests also report near misses up to Bullet's contact margin.
        if (point.getDistance() <= 0.0f) hit = true;
        return 0;
    }
    bool hit = false;
};

float DistanceToBox(const btVector3& p, const btVector3& mn, const btVector3& mx) {
    const btVector3 q(std::clamp(p.x(), mn.x(), mx.x()), std::clamp(p.y(), mn.y(), mx.y()),
                      std::clamp(p.z(), mn.z(), mx.z()));
    return (p - q).length2();
}

}  // namespace

uint32_t WorldState::ColliderOfContact(const btCollisionObject* object, int index, const btVector3& localPoint) const {
    if (object->getUserIndex2() == kColliderObject) return uint32_t(object->getUserIndex());
    if (object->getUserIndex2() != kBodyObject) return QueryGrid::kNone;
    const btCompoundShape* compound = bodies[object->getUserIndex()].compound.get();
    const int count = compound->getNumChildShapes();
    if (count == 0) return QueryGrid::kNone;
    bool concave = false;
    for (int i = 0; i < count; ++i) concave |= compound->getChildShape(i)->isConcave();
    // Below a compound, a mesh child overwrites the child index with its
    // triangle index: then the child nearest the contact point is taken.
    if (!concave && index >= 0 && index < count) return uint32_t(compound->getChildShape(index)->getUserIndex());
    int nearest = 0;
    float best = BT_LARGE_FLOAT;
    for (int i = 0; i < count; ++i) {
        btVector3 mn, mx;
        compound->getChildShape(i)->getAabb(compound->getChildTransform(i), mn, mx);
        const float d = DistanceToBox(localPoint, mn, mx);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return uint32_t(compound->getChildShape(nearest)->getUserIndex());
}

glm::vec3 WorldState::VelocityBeforeStep(const btCollisionObject* object) const {
    if (object->getUserIndex2() != kBodyObject) return glm::vec3(0.0f);
    const BodySlot& b = bodies[object->getUserIndex()];
    switch (b.type) {
        case BodyType::Dynamic: return b.velocityBeforeStep;
        // A kinematic body keeps during the step the velocity of its move.
        case BodyType::Kinematic: return ToGlm(b.body->getLinearVelocity());
        case BodyType::Static: break;
    }
    return glm::vec3(0.0f);
}

void WorldState::StepTouching() {
    touchingNext.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            const uint32_t ca = ColliderOfContact(o0, pt.m_index0, pt.m_localPointA);
            const uint32_t cb = ColliderOfContact(o1, pt.m_index1, pt.m_localPointB);
            if (ca == QueryGrid::kNone || cb == QueryGrid::kNone) continue;
            const uint64_t key = PairKey(ca, cb);
            if (touchingNext.count(key) != 0) continue;
            TouchingPair pair{ColliderHandle(ca),
                              ColliderHandle(cb),
                              colliders[ca].desc.userValue,
                              colliders[cb].desc.userValue,
                              ToGlm(pt.getPositionWorldOnB()),
                              ToGlm(pt.m_normalWorldOnB)};
            touchingNext.emplace(key, pair);
            if (touching.count(key) != 0) continue;
            const float speed = glm::length(VelocityBeforeStep(o0) - VelocityBeforeStep(o1));
            events.collisionBegan.push_back(
                CollisionEvent{pair.a, pair.b, pair.userValueA, pair.userValueB, pair.point, pair.normal, speed});
        }
    }
    for (const auto& [key, p] : touching) {
        if (touchingNext.count(key) == 0) {
            events.collisionEnded.push_back(
                CollisionEvent{p.a, p.b, p.userValueA, p.userValueB, p.point, p.normal, 0.0f});
        }
    }
    std::swap(touching, touchingNext);
}

bool WorldState::ExactOverlap(const ColliderSlot& a, const ColliderSlot& b) {
    // A sphere against anything is solved in closed form (or on the mesh's triangles).
    if (a.desc.shape.type == ShapeType::Sphere || b.desc.shape.type == ShapeType::Sphere) {
        const bool aSphere = a.desc.shape.type == ShapeType::Sphere;
        const QueryShape& sphere = grid.EntryShape(aSphere ? a.gridEntry : b.gridEntry);
        const QueryShape& other = grid.EntryShape(aSphere ? b.gridEntry : a.gridEntry);
        return SphereOverlapsShape(other, sphere.center, sphere.radius);
    }
    if (a.desc.shape.type == ShapeType::Box && b.desc.shape.type == ShapeType::Box)
        return BoxOverlapsBox(grid.EntryShape(a.gridEntry), grid.EntryShape(b.gridEntry));
    probeA.setCollisionShape(a.shape.get());
    probeA.setWorldTransform(ColliderWorldTransform(a));
    probeB.setCollisionShape(b.shape.get());
    probeB.setWorldTransform(ColliderWorldTransform(b));
    AnyPenetration result;
    world->contactPairTest(&probeA, &probeB, result);
    return result.hit;
}

void WorldState::StepTriggers() {
    for (uint32_t t : triggers) {
        ColliderSlot& trigger = colliders[t];
        scratchEntries.clear();
        scratchInside.clear();
        grid.CandidatesInBounds(grid.EntryBounds(trigger.gridEntry), scratchEntries);
        for (uint32_t entry : scratchEntries) {
            const uint32_t o = grid.EntryOwner(entry);
            if (o == t) continue;
            const ColliderSlot& other = colliders[o];
            if (!trigger.desc.body.IsNull() && trigger.desc.body == other.desc.body) continue;
            if (other.desc.isTrigger && o < t) continue;  // two triggers: the lower slot keeps the pair
            if (!HasMovingBody(trigger) && !HasMovingBody(other)) continue;
            if (!LayersCollide(trigger.desc.layer, other.desc.layer)) continue;
            if (ExactOverlap(trigger, other)) scratchInside.push_back(o);
        }
        std::sort(scratchInside.begin(), scratchInside.end());
        const ColliderId id = ColliderHandle(t);
        auto report = [&](std::vector<TriggerEvent>& list, uint32_t o) {
            list.push_back(TriggerEvent{id, ColliderHandle(o), trigger.desc.userValue, colliders[o].desc.userValue});
        };
        size_t i = 0, j = 0;
        while (i < trigger.inside.size() || j < scratchInside.size()) {
            if (j == scratchInside.size() || (i < trigger.inside.size() && trigger.inside[i] < scratchInside[j])) {
                report(events.triggerLeft, trigger.inside[i++]);
            } else if (i == trigger.inside.size() || scratchInside[j] < trigger.inside[i]) {
                report(events.triggerEntered, scratchInside[j++]);
            } else {
                ++i;
                ++j;
            }
        }
        trigger.inside.swap(scratchInside);
    }
}

}  // namespace korveld::physics
