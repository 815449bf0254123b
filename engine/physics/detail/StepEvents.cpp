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
    // A box and a capsule (a lane trigger and a walker) in closed form too.
    if (a.desc.shape.type == ShapeType::Box && b.desc.shape.type == ShapeType::Capsule)
        return CapsuleOverlapsBox(grid.EntryShape(a.gridEntry), grid.EntryShape(b.gridEntry));
    if (a.desc.shape.type == ShapeType::Capsule && b.desc.shape.type == ShapeType::Box)
        return CapsuleOverlapsBox(grid.EntryShape(b.gridEntry), grid.EntryShape(a.gridEntry));
    probeA.setCollisionShape(a.shape.get());
    probeA.setWorldTransform(ColliderWorldTransform(a));
    probeB.setCollisionShape(b.shape.get());
    probeB.setWorldTransform(ColliderWorldTransform(b));
    AnyPenetration result;
    world->contactPairTest(&probeA, &probeB, result);
    return result.hit;
}

namespace {

// Reports the difference between what a trigger held and what it holds now
// (both sorted by slot) and keeps the new list.
template <class Report>
void ReportChanges(std::vector<uint32_t>& inside, std::vector<uint32_t>& now, Report&& report,
                   std::vector<TriggerEvent>& left, std::vector<TriggerEvent>& entered) {
    size_t i = 0, j = 0;
    while (i < inside.size() || j < now.size()) {
        if (j == now.size() || (i < inside.size() && inside[i] < now[j])) {
            report(left, inside[i++]);
        } else if (i == inside.size() || now[j] < inside[i]) {
            report(entered, now[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    inside.swap(now);
}

}  // namespace

void WorldState::StepTriggers() {
    for (uint32_t t : bodyTriggers) {
        ColliderSlot& trigger = colliders[t];
        scratchEntries.clear();
        scratchInside.clear();
        grid.CandidatesInBounds(grid.EntryBounds(trigger.gridEntry), scratchEntries);
        for (uint32_t entry : scratchEntries) {
            const uint32_t o = grid.EntryOwner(entry);
            if (o == t) continue;
            const ColliderSlot& other = colliders[o];
            if (other.standingEntry != QueryGrid::kNone) continue;  // the standing triggers' own pass has it
            if (trigger.desc.body == other.desc.body) continue;
            if (other.desc.isTrigger && o < t) continue;  // two triggers: the lower slot keeps the pair
            if (!HasMovingBody(trigger) && !HasMovingBody(other)) continue;
            if (!LayersCollide(trigger.desc.layer, other.desc.layer)) continue;
            if (ExactOverlap(trigger, other)) scratchInside.push_back(o);
        }
        std::sort(scratchInside.begin(), scratchInside.end());
        const ColliderId id = ColliderHandle(t);
        ReportChanges(
            trigger.inside, scratchInside,
            [&](std::vector<TriggerEvent>& list, uint32_t o) {
                list.push_back(
                    TriggerEvent{id, ColliderHandle(o), trigger.desc.userValue, colliders[o].desc.userValue});
            },
            events.triggerLeft, events.triggerEntered);
    }
    StepStandingTriggers();
}

void WorldState::StepStandingTriggers() {
    // Only a moving body's colliders can enter or leave a standing trigger:
    // each looks into the standing triggers' grid with its bounds.
    standingPairs.clear();
    for (const BodySlot& body : bodies) {
        if (!body.live || body.type == BodyType::Static) continue;
        for (uint32_t o : body.colliders) {
            const ColliderSlot& other = colliders[o];
            if (other.gridEntry == QueryGrid::kNone) continue;
            scratchEntries.clear();
            standingTriggers.CandidatesInBounds(grid.EntryBounds(other.gridEntry), scratchEntries);
            for (uint32_t entry : scratchEntries) {
                const uint32_t t = standingTriggers.EntryOwner(entry);
                const ColliderSlot& trigger = colliders[t];
                if (!LayersCollide(trigger.desc.layer, other.desc.layer)) continue;
                if (ExactOverlap(trigger, other)) standingPairs.push_back((uint64_t(t) << 32) | o);
            }
        }
    }
    std::sort(standingPairs.begin(), standingPairs.end());
    // Walk the triggers holding something before and those holding something
    // now together, both in slot order.
    occupiedNext.clear();
    size_t p = 0, k = 0;
    while (p < standingPairs.size() || k < occupiedStanding.size()) {
        const uint32_t fromPairs = p < standingPairs.size() ? uint32_t(standingPairs[p] >> 32) : UINT32_MAX;
        const uint32_t fromBefore = k < occupiedStanding.size() ? occupiedStanding[k] : UINT32_MAX;
        const uint32_t t = std::min(fromPairs, fromBefore);
        if (fromBefore == t) ++k;
        scratchInside.clear();
        for (; p < standingPairs.size() && uint32_t(standingPairs[p] >> 32) == t; ++p)
            scratchInside.push_back(uint32_t(standingPairs[p]));
        ColliderSlot& trigger = colliders[t];
        // A slot listed before that is no standing trigger any more has had its exits reported.
        if (trigger.standingEntry == QueryGrid::kNone) continue;
        const ColliderId id = ColliderHandle(t);
        ReportChanges(
            trigger.inside, scratchInside,
            [&](std::vector<TriggerEvent>& list, uint32_t o) {
                list.push_back(
                    TriggerEvent{id, ColliderHandle(o), trigger.desc.userValue, colliders[o].desc.userValue});
            },
            events.triggerLeft, events.triggerEntered);
        if (!trigger.inside.empty()) occupiedNext.push_back(t);
    }
    occupiedStanding.swap(occupiedNext);
}

}  // namespace korveld::physics
