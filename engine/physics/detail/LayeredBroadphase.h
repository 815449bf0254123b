// Bullet broadphase that keeps static, kinematic and dynamic objects in three
// separate trees and only looks for pairs that involve a dynamic object.
// Internal to engine/physics.
//
// Why: static and kinematic objects never push each other, so their pairs
// produce nothing; Bullet's own tree broadphase still walks the static tree
// for every kinematic body moved, which costs more than the whole step may.
// Here a moved kinematic body only looks into the (small) dynamic tree.
//
// The pair filter also applies the layer matrix: each object's broadphase
// group holds the layer bits of its solid colliders and its mask the layers
// those collide with.
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace korveld::physics {

class LayeredBroadphase final : public btBroadphaseInterface {
public:
    LayeredBroadphase();
    ~LayeredBroadphase() override;
    LayeredBroadphase(const LayeredBroadphase&) = delete;
    LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // Drops every pair and finds them again: after the layer matrix changed.
    void RefreshPairs(btDispatcher* dispatcher);

private:
    enum Tree { kStatic = 0, kKinematic = 1, kDynamic = 2, kTreeCount = 3 };
    struct Proxy : btBroadphaseProxy {
        btDbvtNode* leaf = nullptr;
        int tree = kStatic;
    };
    class PairFilter final : public btOverlapFilterCallback {
    public:
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    };

    void FindPairs(Proxy* proxy);

    btDbvt trees_[kTreeCount];
    PairFilter filter_;
    btHashedOverlappingPairCache* pairs_;
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    int nextUid_ = 1;
};

}  // namespace korveld::physics
