/*
 * Answers game code's physics calls by forwarding them to the current world's PhysicsSystem. Ray
 * casts and overlap tests first flush pending registrations, then query the world, whose hits
 * carry keys or ids that are turned back into components. A batch is cast in one call and its hits
 * are translated later, one by one, on reading. Gravity and layer settings go straight to the
 * world without a flush.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RayBatch.h"
#include "engine/physics/Rigidbody.h"

namespace korveld {

namespace {

PhysicsSystem& Ready() {
    PhysicsSystem& s = WorldService<PhysicsSystem>();
    // Registers colliders enabled since the last flush; without it a query could miss them. Moved
    // transforms are left to SyncTransforms.
    s.Flush();
    return s;
}

std::optional<Physics::RaycastHit> HitNamingComponents(const PhysicsSystem& s, const korveld::RaycastHit& hit) {
    Collider* c = s.ColliderOfKey(hit.userValue);
    // A key that no longer names a collider turns the hit into no hit.
    if (!c) return std::nullopt;
    Physics::RaycastHit out;
    out.point = hit.point;
    out.normal = hit.normal;
    out.distance = hit.distance;
    out.collider = c;
    out.rigidbody = c->attachedRigidbody();
    out.transform = out.rigidbody ? &out.rigidbody->transform() : &c->transform();
    return out;
}

}  // namespace

std::optional<Physics::RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                    uint32_t layerMask, QueryTriggers triggers) {
    // Opened before Ready, so the flush counts as query time too.
    ProfileScope profile(World::ActiveProfile(), ProfileSection::Queries);
    PhysicsSystem& s = Ready();
    auto hit = s.world().Raycast(origin, direction, maxDistance, layerMask, triggers == QueryTriggers::Collide);
    if (!hit) return std::nullopt;
    return HitNamingComponents(s, *hit);
}

void Physics::Raycast(RayBatch& batch) {
    ProfileScope profile(World::ActiveProfile(), ProfileSection::Queries);
    Ready().world().RaycastBatch(batch);
}

std::optional<Physics::RaycastHit> Physics::BatchHit(const RayBatch& batch, size_t i) {
    const korveld::RaycastHit* hit = batch.Hit(i);
    if (!hit) return std::nullopt;
    // Keys are resolved now, not at cast time, so a collider gone since the cast reads as no hit.
    return HitNamingComponents(WorldService<PhysicsSystem>(), *hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    ProfileScope profile(World::ActiveProfile(), ProfileSection::Queries);
    PhysicsSystem& s = Ready();
    std::vector<Collider*> out;
    for (ColliderId id : s.world().OverlapSphere(center, radius, layerMask, triggers == QueryTriggers::Collide))
        if (Collider* c = s.ColliderOf(id)) out.push_back(c);
    return out;
}

bool Physics::CheckSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggers triggers) {
    ProfileScope profile(World::ActiveProfile(), ProfileSection::Queries);
    // Needs no components, so the world's yes or no is returned as it is.
    return Ready().world().CheckSphere(center, radius, layerMask, triggers == QueryTriggers::Collide);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The world stores whether a pair collides, the opposite of ignoring it, hence the negation
    // here and in the getter.
    WorldService<PhysicsSystem>().world().SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return !WorldService<PhysicsSystem>().world().GetLayerCollision(layerA, layerB);
}

Vector3 Physics::gravity() { return WorldService<PhysicsSystem>().world().GetGravity(); }

void Physics::SetGravity(const Vector3& g) { WorldService<PhysicsSystem>().world().SetGravity(g); }

void Physics::SyncTransforms() { WorldService<PhysicsSystem>().SyncTransforms(); }

}  // namespace korveld
