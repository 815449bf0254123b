// The world's own query layer against Bullet's answer on a random scene:
// the same closest hit for rays, the same colliders for sphere overlaps,
// after moving bodies too.
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/ShapeQueries.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace korveld;

namespace {

btVector3 Bt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }

// The same scene twice: in a PhysicsWorld and in a plain Bullet collision world.
class TwinScene {
public:
    TwinScene() : dispatcher_(&config_), bullet_(&dispatcher_, &broadphase_, &config_) {}

    ~TwinScene() {
        for (auto& o : objects_) bullet_.removeCollisionObject(o.get());
    }

    void Add(const ShapeDesc& shape, glm::vec3 position, glm::quat rotation, BodyId kinematic = {}) {
        const uint64_t index = objects_.size();
        ColliderDesc d;
        d.shape = shape;
        d.body = kinematic;
        d.position = kinematic.IsNull() ? position : glm::vec3(0.0f);
        d.rotation = kinematic.IsNull() ? rotation : glm::quat(1, 0, 0, 0);
        d.userValue = index;
        ASSERT_FALSE(world.CreateCollider(d).IsNull());

        std::unique_ptr<btCollisionShape> s;
        switch (shape.type) {
            case ShapeType::Box: {
                // Bullet rounds a box's edges by its margin in distance tests; a
                // near-zero margin keeps the reference box sharp.
                auto box = std::make_unique<btBoxShape>(Bt(shape.halfExtents));
                box->setMargin(1e-4f);
                s = std::move(box);
                break;
            }
            case ShapeType::Sphere: s = std::make_unique<btSphereShape>(shape.radius); break;
            case ShapeType::Capsule:
                s = std::make_unique<btCapsuleShape>(shape.radius, shape.height - 2.0f * shape.radius);
                break;
            case ShapeType::TriangleMesh: s = std::make_unique<btBvhTriangleMeshShape>(meshArrays_.get(), true); break;
        }
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(s.get());
        o->setWorldTransform(btTransform(Bt(rotation), Bt(position)));
        o->setUserIndex(int(index));
        bullet_.addCollisionObject(o.get());
        shapes_.push_back(std::move(s));
        objects_.push_back(std::move(o));
        kinematic_.push_back(kinematic);
    }

    MeshId Terrain(std::mt19937& random, int cells, float size) {
        std::uniform_real_distribution<float> height(-2.0f, 2.0f);
        for (int z = 0; z <= cells; ++z) {
            for (int x = 0; x <= cells; ++x) {
                meshVertices_.push_back(
                    {size * (float(x) / cells - 0.5f), height(random), size * (float(z) / cells - 0.5f)});
            }
        }
        for (int z = 0; z < cells; ++z) {
            for (int x = 0; x < cells; ++x) {
                const int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
                meshIndices_.insert(meshIndices_.end(), {a, c, b, b, c, d});
            }
        }
        meshArrays_ = std::make_unique<btTriangleIndexVertexArray>(int(meshIndices_.size() / 3), meshIndices_.data(),
                                                                   3 * sizeof(int), int(meshVertices_.size()),
                                                                   &meshVertices_[0].x, sizeof(glm::vec3));
        std::vector<uint32_t> indices(meshIndices_.begin(), meshIndices_.end());
        return world.CreateTriangleMesh(meshVertices_, indices);
    }

    void MoveKinematic(size_t index, glm::vec3 position, glm::quat rotation) {
        world.MoveKinematic(kinematic_[index], position, rotation);
        objects_[index]->setWorldTransform(btTransform(Bt(rotation), Bt(position)));
    }

    // Bullet's own distance (m) from p to the surface of object `index`, up
    // to `reach`; inside counts as 0. The arbiter when the two ray answers differ.
    float SurfaceDistance(int index, glm::vec3 p, float reach = 1.0f) {
        btSphereShape point(0.0005f);
        btCollisionObject probe;
        probe.setCollisionShape(&point);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(p)));
        struct Nearest : btCollisionWorld::ContactResultCallback {
            float distance = BT_LARGE_FLOAT;
            btScalar addSingleResult(btManifoldPoint& c, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                distance = std::min(distance, c.getDistance() + 0.0005f);
                return 0;
            }
        } nearest;
        nearest.m_closestDistanceThreshold = reach;
        bullet_.contactPairTest(&probe, objects_[index].get(), nearest);
        return std::max(nearest.distance, 0.0f);
    }

    void SyncBullet() { bullet_.updateAabbs(); }

    // Bullet's closest hit: object index and distance, or -1.
    std::pair<int, float> BulletRay(glm::vec3 from, glm::vec3 dir, float length) {
        const btVector3 a = Bt(from), b = Bt(from + dir * length);
        btCollisionWorld::ClosestRayResultCallback result(a, b);
        bullet_.rayTest(a, b, result);
        if (!result.hasHit()) return {-1, 0.0f};
        return {result.m_collisionObject->getUserIndex(), result.m_closestHitFraction * length};
    }

    // Bullet's contact test with a sphere: objects it surely overlaps, and
    // those too close to call (within `doubt` of touching).
    void BulletSphere(glm::vec3 center, float radius, float doubt, std::set<int>& overlapping, std::set<int>& close) {
        btSphereShape sphere(radius);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
        struct Collect : btCollisionWorld::ContactResultCallback {
            std::map<int, float> nearest;
            btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                                     const btCollisionObjectWrapper* b, int, int) override {
                const btCollisionObject* other =
                    a->getCollisionObject()->getUserIndex() < 0 ? b->getCollisionObject() : a->getCollisionObject();
                auto [it, fresh] = nearest.emplace(other->getUserIndex(), p.getDistance());
                if (!fresh) it->second = std::min(it->second, p.getDistance());
                return 0;
            }
        } collect;
        probe.setUserIndex(-1);
        collect.m_closestDistanceThreshold = doubt;
        bullet_.contactTest(&probe, collect);
        for (auto [index, distance] : collect.nearest) {
            if (std::fabs(distance) <= doubt)
                close.insert(index);
            else if (distance < 0.0f)
                overlapping.insert(index);
        }
    }

    PhysicsWorld world;

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld bullet_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<BodyId> kinematic_;
    std::vector<glm::vec3> meshVertices_;
    std::vector<int> meshIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays_;
};

glm::quat RandomRotation(std::mt19937& random) {
    std::normal_distribution<float> n;
    return glm::normalize(glm::quat(n(random), n(random), n(random), n(random)));
}

glm::vec3 RandomDirection(std::mt19937& random) {
    std::normal_distribution<float> n;
    return glm::normalize(glm::vec3(n(random), n(random), n(random)));
}

}  // namespace

TEST(PhysicsQueryAgreement, RaysAndSphereOverlapsMatchBulletOnARandomScene) {
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> across(-150.0f, 150.0f), height(-3.0f, 15.0f), unit(0.0f, 1.0f);
    TwinScene scene;
    const MeshId terrain = scene.Terrain(random, 24, 400.0f);
    scene.Add(ShapeDesc::Mesh(terrain), {0.0f, -6.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 900; ++i) {
        const glm::vec3 at(across(random), height(random), across(random));
        const float kind = unit(random);
        ShapeDesc shape;
        if (kind < 0.55f) {
            shape =
                ShapeDesc::Box({0.3f + 3.0f * unit(random), 0.3f + 3.0f * unit(random), 0.3f + 3.0f * unit(random)});
        } else if (kind < 0.8f) {
            shape = ShapeDesc::Sphere(0.3f + 2.5f * unit(random));
        } else {
            const float r = 0.3f + 1.2f * unit(random);
            shape = ShapeDesc::Capsule(r, 2.0f * r + 6.0f * unit(random));
        }
        BodyId body;
        if (i % 6 == 0) {
            BodyDesc d;
            d.type = BodyType::Kinematic;
            body = scene.world.CreateBody(d);
        }
        scene.Add(shape, at, RandomRotation(random), body);
        if (!body.IsNull()) scene.MoveKinematic(i + 1, at, RandomRotation(random));
    }
    // Drive the kinematic ones about, as traffic does, so the grid is refreshed many times.
    for (int step = 0; step < 5; ++step) {
        for (int i = 0; i < 900; i += 6) {
            scene.MoveKinematic(i + 1, {across(random), height(random), across(random)}, RandomRotation(random));
        }
        scene.world.Step(0.02f);
    }
    scene.SyncBullet();

    // Where the answers differ, Bullet's own distance query says who is right:
    // its general ray cast (a convex cast) stops up to about 2 cm short, and
    // at grazing angles now and then reports a box face's plane beyond the
    // face, or misses. A hit of ours must always lie on the object's surface.
    constexpr float kSameDistance = 0.02f;  // m
    constexpr float kOnSurface = 0.003f;
    int hits = 0, compared = 0, bulletWrong = 0;
    for (int i = 0; i < 4000; ++i) {
        const glm::vec3 from(across(random), height(random), across(random));
        if (scene.world.CheckSphere(from, 0.01f)) continue;  // a ray from inside a shape is not compared
        const glm::vec3 dir = RandomDirection(random);
        const float length = 5.0f + 75.0f * unit(random);
        const auto mine = scene.world.Raycast(from, dir, length);
        const auto [index, distance] = scene.BulletRay(from, dir, length);
        ++compared;
        SCOPED_TRACE("ray " + std::to_string(i));
        if (mine) {
            ++hits;
            EXPECT_LT(scene.SurfaceDistance(int(mine->userValue), mine->point), kOnSurface);
        }
        const bool bulletCloser = index >= 0 && (!mine || distance < mine->distance - kSameDistance);
        const bool mineCloser = mine && (index < 0 || mine->distance < distance - kSameDistance);
        if (bulletCloser) {
            // Bullet saw something before our hit: it must be a graze of
            // Bullet's, a ray that never really meets the object there.
            bool enters = false;
            const float until = mine ? std::min(distance + 0.1f, mine->distance - 0.005f) : distance + 0.1f;
            for (float t = distance - 0.05f; t < until && !enters; t += 0.002f) {
                enters = scene.SurfaceDistance(index, from + dir * t) < 1e-4f;
            }
            EXPECT_FALSE(enters) << "missed object " << index << " at " << distance;
            ++bulletWrong;
        } else if (mineCloser) {
            ++bulletWrong;  // our hit is on the surface (checked above); Bullet missed it
        }
    }
    EXPECT_GT(compared, 3000);
    EXPECT_GT(hits, 1000);
    EXPECT_LT(bulletWrong, compared / 100);

    int overlaps = 0;
    for (int i = 0; i < 1500; ++i) {
        const glm::vec3 center(across(random), height(random), across(random));
        const float radius = 0.2f + 25.0f * unit(random) * unit(random);
        std::set<int> sure, close;
        scene.BulletSphere(center, radius, 0.005f, sure, close);
        std::set<int> mine;
        for (ColliderId c : scene.world.OverlapSphere(center, radius))
            mine.insert(int(scene.world.GetColliderUserValue(c)));
        SCOPED_TRACE("sphere " + std::to_string(i));
        for (int index : sure) EXPECT_TRUE(mine.count(index)) << "missed " << index;
        for (int index : mine) EXPECT_TRUE(sure.count(index) || close.count(index)) << "extra " << index;
        overlaps += int(sure.size());
    }
    EXPECT_GT(overlaps, 1000);
}

// Trigger overlaps of two boxes are decided in closed form; Bullet's exact
// contact test is the reference, on random turned boxes of many proportions.
// Pairs within 2 cm of touching are left out of the comparison with Bullet:
// its box-box test reports up to about 1.6 cm of separation for edge-on pairs
// that do overlap (the 15 axes, worked out again in world space below, agree
// with the closed form everywhere).
TEST(PhysicsQueryAgreement, BoxAgainstBoxOverlapMatchesBulletsContactTest) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> size(0.05f, 4.0f), offset(-4.0f, 4.0f), angle(-3.2f, 3.2f);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    struct Result final : btCollisionWorld::ContactResultCallback {
        float deepest = 1e9f;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            deepest = std::min(deepest, float(p.getDistance()));
            return 0;
        }
    };
    int overlapping = 0, compared = 0;
    for (int i = 0; i < 3000; ++i) {
        physics::QueryShape a, b;
        a.halfExtents = {size(random), size(random), size(random)};
        b.halfExtents = {size(random), size(random), size(random)};
        const glm::quat qa = glm::quat(glm::vec3(angle(random), angle(random), angle(random)));
        const glm::quat qb = glm::quat(glm::vec3(angle(random), angle(random), angle(random)));
        a.center = {offset(random), offset(random), offset(random)};
        b.center = {offset(random), offset(random), offset(random)};
        a.axes = glm::mat3_cast(qa);
        b.axes = glm::mat3_cast(qb);
        btBoxShape boxA(Bt(a.halfExtents)), boxB(Bt(b.halfExtents));
        btCollisionObject oa, ob;
        oa.setCollisionShape(&boxA);
        ob.setCollisionShape(&boxB);
        oa.setWorldTransform(btTransform(Bt(qa), Bt(a.center)));
        ob.setWorldTransform(btTransform(Bt(qb), Bt(b.center)));
        Result r;
        world.contactPairTest(&oa, &ob, r);
        const bool bullet = r.deepest < 0.0f;
        // The 15 axes in world space, as a check of the closed form itself.
        bool separated = false;
        std::vector<glm::vec3> axes;
        for (int k = 0; k < 3; ++k) axes.push_back(a.axes[k]), axes.push_back(b.axes[k]);
        for (int k = 0; k < 3; ++k)
            for (int m = 0; m < 3; ++m) axes.push_back(glm::cross(a.axes[k], b.axes[m]));
        for (glm::vec3 axis : axes) {
            if (glm::length(axis) < 1e-5f) continue;
            axis = glm::normalize(axis);
            float ra = 0, rb = 0;
            for (int k = 0; k < 3; ++k) {
                ra += a.halfExtents[k] * std::fabs(glm::dot(a.axes[k], axis));
                rb += b.halfExtents[k] * std::fabs(glm::dot(b.axes[k], axis));
            }
            if (std::fabs(glm::dot(b.center - a.center, axis)) > ra + rb) separated = true;
        }
        EXPECT_EQ(physics::BoxOverlapsBox(a, b), !separated) << "pair " << i << " bullet " << r.deepest;
        if (std::fabs(r.deepest) < 0.02f) continue;
        EXPECT_EQ(physics::BoxOverlapsBox(a, b), bullet) << "pair " << i << " bullet " << r.deepest;
        ++compared;
        overlapping += bullet;
    }
    EXPECT_GT(overlapping, 300);
    EXPECT_GT(compared - overlapping, 300);
}

// A capsule against an oriented box: hand-placed cases at the places a
// segment-to-box distance goes wrong (a face, an edge, a corner, a segment
// through the box with both ends outside, a capsule inside), then random
// pairs against Bullet's contact test away from touching.
TEST(PhysicsQueryAgreement, BoxAgainstCapsuleOverlapMatchesBulletsContactTest) {
    auto capsule = [](glm::vec3 center, glm::vec3 direction, float halfSegment, float radius) {
        physics::QueryShape c;
        c.type = ShapeType::Capsule;
        c.center = center;
        c.axes = glm::mat3_cast(glm::rotation(glm::vec3(0, 1, 0), glm::normalize(direction)));
        c.halfSegment = halfSegment;
        c.radius = radius;
        return c;
    };
    physics::QueryShape unit;  // the box [-1, 1] at the origin
    unit.halfExtents = glm::vec3(1.0f);
    const struct {
        const char* what;
        physics::QueryShape capsule;
        bool overlaps;
    } cases[] = {
        {"lying above the top face within its radius", capsule({0, 1.45f, 0}, {1, 0, 0}, 3, 0.5f), true},
        {"lying above the top face beyond its radius", capsule({0, 1.55f, 0}, {1, 0, 0}, 3, 0.5f), false},
        {"through the box, both ends outside", capsule({0, 0, 0}, {1, 1, 0}, 5, 0.1f), true},
        {"inside the box", capsule({0.2f, 0, 0}, {0, 1, 0}, 0.3f, 0.2f), true},
        {"past an edge, just near", capsule({1.3f, 1.3f, 0}, {0, 0, 1}, 4, 0.45f), true},
        {"past an edge, just off", capsule({1.3f, 1.3f, 0}, {0, 0, 1}, 4, 0.40f), false},
        {"a cap towards a corner, just near", capsule({2.0f, 2.0f, 2.0f}, {1, 1, 1}, 0.5f, 1.25f), true},
        {"a cap towards a corner, just off", capsule({2.0f, 2.0f, 2.0f}, {1, 1, 1}, 0.5f, 1.18f), false},
        {"crossing beside a corner, the segment's middle nearest",
         capsule({1.5f, 1.5f, 0}, {1, -1, 0}, 3, 0.72f), true},
        {"crossing beside a corner, out of reach", capsule({1.5f, 1.5f, 0}, {1, -1, 0}, 3, 0.68f), false},
    };
    for (const auto& c : cases) EXPECT_EQ(physics::CapsuleOverlapsBox(unit, c.capsule), c.overlaps) << c.what;

    std::mt19937 random(11);
    std::uniform_real_distribution<float> size(0.05f, 4.0f), offset(-4.0f, 4.0f), angle(-3.2f, 3.2f);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    struct Result final : btCollisionWorld::ContactResultCallback {
        float deepest = 1e9f;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            deepest = std::min(deepest, float(p.getDistance()));
            return 0;
        }
    };
    int overlapping = 0, compared = 0;
    for (int i = 0; i < 3000; ++i) {
        physics::QueryShape box;
        box.halfExtents = {size(random), size(random), size(random)};
        const glm::quat qb = glm::quat(glm::vec3(angle(random), angle(random), angle(random)));
        box.center = {offset(random), offset(random), offset(random)};
        box.axes = glm::mat3_cast(qb);
        const glm::quat qc = glm::quat(glm::vec3(angle(random), angle(random), angle(random)));
        physics::QueryShape cap;
        cap.type = ShapeType::Capsule;
        cap.center = {offset(random), offset(random), offset(random)};
        cap.axes = glm::mat3_cast(qc);
        cap.radius = 0.5f * size(random);
        cap.halfSegment = size(random);
        btBoxShape bulletBox(Bt(box.halfExtents));
        bulletBox.setMargin(1e-4f);  // sharp edges, as the closed form has them
        btCapsuleShape bulletCapsule(cap.radius, 2.0f * cap.halfSegment);
        btCollisionObject ob, oc;
        ob.setCollisionShape(&bulletBox);
        oc.setCollisionShape(&bulletCapsule);
        ob.setWorldTransform(btTransform(Bt(qb), Bt(box.center)));
        oc.setWorldTransform(btTransform(Bt(qc), Bt(cap.center)));
        Result r;
        world.contactPairTest(&ob, &oc, r);
        if (std::fabs(r.deepest) < 0.02f) continue;
        const bool bullet = r.deepest < 0.0f;
        EXPECT_EQ(physics::CapsuleOverlapsBox(box, cap), bullet) << "pair " << i << " bullet " << r.deepest;
        ++compared;
        overlapping += bullet;
    }
    EXPECT_GT(overlapping, 300);
    EXPECT_GT(compared - overlapping, 300);
}
