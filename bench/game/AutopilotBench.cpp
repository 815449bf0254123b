// Whole levels played by the autopilot at a 1/60 s step on one thread, from
// the scene load to the level's end, as game seconds per second of wall time
// (the counter game_s): Career level 4 (the crane: an approach, two work
// buttons, then the load to the bay) and Open World level 1 (hitch the
// trailer, deliver it over the checkpoints to the bay). Each iteration is a
// fresh world on a store in memory, as `levels check` plays a level.
// Goal: at least 500 game seconds per second on one core. The counter
// decide_us is the autopilot's own share of a frame (its decisions and path
// queries); the rest is the game's frame.
//
// Reference, in the same run (BM_PlainBulletTruck): plain Bullet with one
// btRaycastVehicle of the truck's mass and six wheels on a ground box, held
// at a cruise with its throttle and stepped at the same fixed 0.02 s for 60
// game seconds: the floor of simulating the truck alone, before the level,
// its scene, traffic, the HUD and the autopilot's decisions.
// Run: build/bin/bench_game --benchmark_filter='Autopilot|PlainBullet'
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/data/PlayerDataKeys.h"
#include "game/session/GameManager.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

using namespace korveld;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Game seconds from the scene load to the end of the level; negative when it
// did not complete. `deciding` gathers the wall time of the autopilot's own decisions.
double PlayToTheEnd(int mode, int level, double& deciding) {
    WorldOptions o;
    o.frameStep = kStep;
    o.randomState = 1;
    o.assetsRoot = std::string(KORVELD_SOURCE_DIR) + "/assets";
    World world(std::move(o));
    keys::Mode.Set(world.store(), mode);
    keys::CurrentLevel.Set(world.store(), level);
    if (!world.scenes().LoadNow("GamePlay", LoadSceneMode::Single)) return -1.0;
    Autopilot autopilot;
    for (double t = 0.0; t < 600.0; t += kStep) {
        const auto before = std::chrono::steady_clock::now();
        autopilot.Step();
        deciding += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        world.Frame(kStep);
        GameManager* gm = GameManager::Instance();
        if (gm && gm->isGameOver) return gm->confettiObj && gm->confettiObj->activeInHierarchy() ? t : -t;
    }
    return -600.0;
}

void PlayLevel(benchmark::State& state, int mode, int level) {
    double played = 0.0, deciding = 0.0;
    for (auto _ : state) {
        const double t = PlayToTheEnd(mode, level, deciding);
        if (t < 0.0) {
            state.SkipWithError("the autopilot did not complete the level");
            return;
        }
        played += t;
    }
    state.counters["game_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    // The autopilot's own share of a frame, in microseconds.
    state.counters["decide_us"] = deciding * 1e6 / std::max(1.0, played / kStep);
}

void BM_AutopilotCareerLevel(benchmark::State& state) { PlayLevel(state, 1, 3); }
BENCHMARK(BM_AutopilotCareerLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutopilotOpenWorldDelivery(benchmark::State& state) { PlayLevel(state, 0, 1); }
BENCHMARK(BM_AutopilotOpenWorldDelivery)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: one truck in plain Bullet, set up as one would plainly.
void BM_PlainBulletTruck(benchmark::State& state) {
    double played = 0.0;
    for (auto _ : state) {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
        dynamics.setGravity({0, -9.81f, 0});

        btBoxShape groundShape({2000, 0.5f, 2000});
        btDefaultMotionState groundMotion(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
        btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, &groundMotion, &groundShape));
        dynamics.addRigidBody(&ground);

        btBoxShape chassisShape({1.2f, 0.6f, 3.5f});
        btCompoundShape chassis;
        chassis.addChildShape(btTransform(btQuaternion::getIdentity(), {0, 1.5f - 0.9f, -0.3f}), &chassisShape);
        const btScalar mass = 10000;
        btVector3 inertia;
        chassis.calculateLocalInertia(mass, inertia);
        btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), {0, 1.0f, 0}));
        btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(mass, &motion, &chassis, inertia));
        body.setActivationState(DISABLE_DEACTIVATION);
        dynamics.addRigidBody(&body);

        btRaycastVehicle::btVehicleTuning tuning;
        btDefaultVehicleRaycaster raycaster(&dynamics);
        btRaycastVehicle vehicle(tuning, &body, &raycaster);
        vehicle.setCoordinateSystem(0, 1, 2);
        dynamics.addAction(&vehicle);
        for (float z : {2.4f, -1.6f, -2.8f})
            for (float x : {-1.0f, 1.0f})
                vehicle.addWheel({x, -0.4f, z}, {0, -1, 0}, {-1, 0, 0}, 0.5f, 0.5f, tuning, z > 0);
        for (int i = 0; i < vehicle.getNumWheels(); ++i) {
            btWheelInfo& w = vehicle.getWheelInfo(i);
            w.m_suspensionStiffness = 20;
            w.m_wheelsDampingRelaxation = 2.3f;
            w.m_wheelsDampingCompression = 4.4f;
            w.m_frictionSlip = 1.2f;
        }
        constexpr int kFrames = 60 * 60;
        for (int f = 0; f < kFrames; ++f) {
            const bool cruising = body.getLinearVelocity().length() > 15.0f;
            for (int i = 2; i < vehicle.getNumWheels(); ++i) vehicle.applyEngineForce(cruising ? 0 : 8000, i);
            dynamics.stepSimulation(btScalar(kStep), 2, btScalar(0.02));
        }
        benchmark::DoNotOptimize(body.getWorldTransform());
        dynamics.removeAction(&vehicle);
        dynamics.removeRigidBody(&body);
        dynamics.removeRigidBody(&ground);
        played += kFrames * kStep;
    }
    state.counters["game_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainBulletTruck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
