// The physics sync of scene components, each beside plain Bullet doing the
// same job in the same run:
//  - a frame with 10,000 static colliders and nothing moving: goal under 20 us
//    for the whole sync. Reference: btCollisionWorld::updateAabbs over the same
//    10,000 static objects with forced updates off (the library used well: it
//    still walks every object each step);
//  - 5,000 moving kinematic cars, each a body with two child box colliders
//    (cab and load) under its object: goal under 1 ms a frame for moving the
//    transforms and the sync. Reference: setting the same 5,000 kinematic
//    compound bodies' world transforms and updating their bounds in Bullet
//    (updateAabbs), which is what a step needs of them;
//  - GetComponent by component type id beside dynamic_cast over the same
//    components.
// Run: build/bin/bench_engine --benchmark_filter=Sync
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace korveld;

namespace {

constexpr int kStatic = 10000;
constexpr int kCars = 5000;

Vector3 StaticPlace(int i) { return {float(i % 100) * 14.0f, 5.0f, float(i / 100) * 14.0f}; }
Vector3 CarPlace(int i, int frame) {
    return {float(i % 70) * 20.0f + 0.25f * float(frame % 40), 0.75f, float(i / 70) * 20.0f};
}

struct StaticScene {
    World world;
    StaticScene() {
        world.scenes().CreateScene("Bench");
        for (int i = 0; i < kStatic; ++i) {
            GameObject* o = GameObject::Create("Building");
            o->transform().localPosition = StaticPlace(i);
            o->AddComponent<BoxCollider>()->size = {5.0f, 10.0f, 5.0f};
        }
        world.StepFrames(3);
    }
};

void BM_SyncStatic10000_Ours(benchmark::State& state) {
    StaticScene scene;
    PhysicsSystem& physics = WorldService<PhysicsSystem>();
    for (auto _ : state) physics.SyncTransforms();
    state.SetItemsProcessed(state.iterations() * kStatic);
}

void BM_SyncStatic10000_BulletUpdateAabbs(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    world.setForceUpdateAllAabbs(false);
    btBoxShape shape(btVector3(2.5f, 5.0f, 2.5f));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < kStatic; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        const Vector3 p = StaticPlace(i);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    broadphase.optimize();
    for (auto _ : state) world.updateAabbs();
    for (auto& o : objects) world.removeCollisionObject(o.get());
    state.SetItemsProcessed(state.iterations() * kStatic);
}

void BM_SyncMovingKinematicCars5000_Ours(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    std::vector<Transform*> cars;
    for (int i = 0; i < kCars; ++i) {
        GameObject* car = GameObject::Create("Car");
        car->transform().localPosition = CarPlace(i, 0);
        auto* rb = car->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        for (float z : {-1.5f, 1.0f}) {
            GameObject* part = GameObject::Create("Part");
            part->transform().SetParent(&car->transform(), false);
            part->transform().localPosition = {0.0f, 0.0f, z};
            part->AddComponent<BoxCollider>()->size = {2.0f, 1.5f, 2.5f};
        }
        cars.push_back(&car->transform());
    }
    world.StepFrames(3);
    PhysicsSystem& physics = WorldService<PhysicsSystem>();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kCars; ++i) cars[size_t(i)]->SetPosition(CarPlace(i, frame));
        physics.SyncTransforms();
    }
    state.SetItemsProcessed(state.iterations() * kCars);
}

void BM_SyncMovingKinematicCars5000_BulletSetTransform(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setForceUpdateAllAabbs(false);
    btBoxShape part(btVector3(1.0f, 0.75f, 1.25f));
    std::vector<std::unique_ptr<btCompoundShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kCars; ++i) {
        auto compound = std::make_unique<btCompoundShape>();
        for (float z : {-1.5f, 1.0f})
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, z)), &part);
        auto body =
            std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, compound.get()));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        const Vector3 p = CarPlace(i, 0);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        world.addRigidBody(body.get());
        shapes.push_back(std::move(compound));
        bodies.push_back(std::move(body));
    }
    broadphase.optimize();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kCars; ++i) {
            const Vector3 p = CarPlace(i, frame);
            bodies[size_t(i)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        world.updateAabbs();
    }
    for (auto& b : bodies) world.removeRigidBody(b.get());
    state.SetItemsProcessed(state.iterations() * kCars);
}

// A car object with the components traffic puts on one; the lookup asks for
// the collider base class, found by the table after the first ask.
struct LookupScene {
    World world;
    std::vector<GameObject*> objects;
    LookupScene() {
        world.scenes().CreateScene("Bench");
        for (int i = 0; i < 1000; ++i) {
            GameObject* o = GameObject::Create("Car");
            o->AddComponent<Rigidbody>()->isKinematic = true;
            o->AddComponent<SphereCollider>();
            o->AddComponent<BoxCollider>();
            objects.push_back(o);
        }
    }
};

void BM_SyncGetComponentByTypeId(benchmark::State& state) {
    LookupScene scene;
    size_t found = 0;
    for (auto _ : state)
        for (GameObject* o : scene.objects) found += o->GetComponent<BoxCollider>() != nullptr;
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * int64_t(scene.objects.size()));
}

void BM_SyncGetComponentByDynamicCast(benchmark::State& state) {
    LookupScene scene;
    size_t found = 0;
    for (auto _ : state) {
        for (GameObject* o : scene.objects) {
            for (auto& c : o->components()) {
                if (dynamic_cast<BoxCollider*>(c.get())) {
                    ++found;
                    break;
                }
            }
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * int64_t(scene.objects.size()));
}

}  // namespace

BENCHMARK(BM_SyncStatic10000_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncStatic10000_BulletUpdateAabbs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncMovingKinematicCars5000_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncMovingKinematicCars5000_BulletSetTransform)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncGetComponentByTypeId);
BENCHMARK(BM_SyncGetComponentByDynamicCast);
