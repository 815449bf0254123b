#include "engine/physics/detail/LayeredBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cstdint>

namespace korveld::physics {
namespace {

// Leaves are kept this much (m) larger than their object, and stretched along
// the last move over a few more steps, so a body moving steadily refits its
// leaf only now and then.
constexpr btScalar kLeafMargin = 0.05f;
constexpr btScalar kMovePrediction = 4.0f;

// Bullet's tree picks the child whose centre is nearer when inserting; for
// boxes at one point (a pool of cars made at its spawn point) every choice
// ties, the tree becomes a chain and each insert walks all of it (5,000 boxes
// took 400 ms). Each leaf is widened by a different fraction of a millimetre
// on each side, so its centre moves by a fraction of that and ties break
// evenly. A wider leaf only ever finds a pair more, which the narrowphase drops.
btDbvtVolume LeafVolume(const btVector3& aabbMin, const btVector3& aabbMax, int uid) {
    const uint32_t h = uint32_t(uid) * 2654435761u;
    constexpr btScalar kUnit = btScalar(1e-3) / 256;  // m
    const btVector3 low(btScalar(h & 0xFF), btScalar((h >> 8) & 0xFF), btScalar((h >> 16) & 0xFF));
    const btVector3 high(btScalar((h >> 24) & 0xFF), btScalar((h >> 4) & 0xFF), btScalar((h >> 12) & 0xFF));
    return btDbvtVolume::FromMM(aabbMin - low * kUnit, aabbMax + high * kUnit);
}

struct LeafCollector : btDbvt::ICollide {
    LeafCollector(btBroadphaseProxy* self, btOverlappingPairCache* pairs) : self(self), pairs(pairs) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other != self) pairs->addOverlappingPair(self, other);
    }
    btBroadphaseProxy* self;
    btOverlappingPairCache* pairs;
};

struct RayLeaf : btDbvt::ICollide {
    explicit RayLeaf(btBroadphaseRayCallback& callback) : callback(callback) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
    btBroadphaseRayCallback& callback;
};

struct AabbLeaf : btDbvt::ICollide {
    explicit AabbLeaf(btBroadphaseAabbCallback& callback) : callback(callback) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
    btBroadphaseAabbCallback& callback;
};

}  // namespace

bool LayeredBroadphase::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
}

LayeredBroadphase::LayeredBroadphase() : pairs_(new btHashedOverlappingPairCache()) {
    pairs_->setOverlapFilterCallback(&filter_);
}

LayeredBroadphase::~LayeredBroadphase() { delete pairs_; }

void LayeredBroadphase::FindPairs(Proxy* proxy) {
    LeafCollector collector(proxy, pairs_);
    if (proxy->tree == kDynamic) {
        for (auto& tree : trees_) tree.collideTV(tree.m_root, proxy->leaf->volume, collector);
    } else {
        trees_[kDynamic].collideTV(trees_[kDynamic].m_root, proxy->leaf->volume, collector);
    }
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                                  void* userPtr, int group, int mask, btDispatcher*) {
    const auto* object = static_cast<const btCollisionObject*>(userPtr);
    auto* proxy = new Proxy();
    proxy->m_clientObject = userPtr;
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->m_uniqueId = nextUid_++;
    proxy->tree = object->isStaticObject() ? kStatic : (object->isKinematicObject() ? kKinematic : kDynamic);
    proxy->leaf = trees_[proxy->tree].insert(LeafVolume(aabbMin, aabbMax, proxy->m_uniqueId), proxy);
    FindPairs(proxy);
    return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
    auto* proxy = static_cast<Proxy*>(base);
    trees_[proxy->tree].remove(proxy->leaf);
    pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    delete proxy;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher*) {
    auto* proxy = static_cast<Proxy*>(base);
    const btVector3 move = aabbMin - proxy->m_aabbMin;
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    btDbvtVolume volume = LeafVolume(aabbMin, aabbMax, proxy->m_uniqueId);
    btDbvt& tree = trees_[proxy->tree];
    bool refit;
    if (Intersect(proxy->leaf->volume, volume)) {
        refit = tree.update(proxy->leaf, volume, move * kMovePrediction, kLeafMargin);
    } else {
        tree.update(proxy->leaf, volume);  // teleported
        refit = true;
    }
    if (refit) FindPairs(proxy);
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
    RayLeaf leaf(callback);
    for (auto& tree : trees_) {
        tree.rayTestInternal(tree.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse, callback.m_signs,
                             callback.m_lambda_max, aabbMin, aabbMax, rayStack_, leaf);
    }
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
    AabbLeaf leaf(callback);
    const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (auto& tree : trees_) tree.collideTV(tree.m_root, volume, leaf);
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    trees_[kKinematic].optimizeIncremental(1);
    trees_[kDynamic].optimizeIncremental(1);
    // Leaves that drifted apart end their pair; the array shrinks from the back
    // into the removed place, so the same index is looked at again.
    btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
        auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
        if (!Intersect(a->leaf->volume, b->leaf->volume)) {
            pairs_->removeOverlappingPair(a, b, dispatcher);
            --i;
        }
    }
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtVolume bounds;
    bool any = false;
    for (const auto& tree : trees_) {
        if (!tree.m_root) continue;
        if (any) {
            Merge(bounds, tree.m_root->volume, bounds);
        } else {
            bounds = tree.m_root->volume;
            any = true;
        }
    }
    if (!any) bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}

void LayeredBroadphase::RefreshPairs(btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
    while (pairs.size() > 0) {
        pairs_->removeOverlappingPair(pairs[0].m_pProxy0, pairs[0].m_pProxy1, dispatcher);
    }
    struct Refind : btDbvt::ICollide {
        explicit Refind(LayeredBroadphase& owner) : owner(owner) {}
        void Process(const btDbvtNode* leaf) override { owner.FindPairs(static_cast<Proxy*>(leaf->data)); }
        LayeredBroadphase& owner;
    } refind(*this);
    if (trees_[kDynamic].m_root != nullptr) btDbvt::enumLeaves(trees_[kDynamic].m_root, refind);
}

}  // namespace korveld::physics
