// 256 walkers on a 300 m x 300 m field, each heading for random points in
// turn, the focus (the player) in the middle so that about one in eleven
// is within the 50 m near distance. One iteration is one 1/60 s update.
//  - Ours: NavAgentSim with that focus (far walkers every fourth update,
//    without sampled avoidance);
//  - OursNoFocus: the same without a focus, every walker at full quality;
//  - Reference: a plain dtCrowd over the same Detour mesh with the same agent
//    parameters and avoidance sampling (adaptive, 5 divisions, 2 rings, 2
//    refinements), every agent updated each step, as the library is meant
//    to be driven.
// Run: build/bin/bench_engine --benchmark_filter=Crowd
#include "engine/base/Log.h"
#include "engine/nav/NavAgentSim.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"  // the reference crowd walks the very same Detour mesh

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace korveld;

namespace {

constexpr int kWalkers = 256;
constexpr float kField = 300.0f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kWarmUp = 120;

NavMesh& Field() {
    static const std::unique_ptr<NavMesh> mesh = [] {
        Log::SetQuiet(true);
        auto m = std::make_unique<NavMesh>();
        NavMeshBuildInput input;
        NavTriangleMesh quad;
        quad.vertices = {{0, 0, 0}, {0, 0, kField}, {kField, 0, kField}, {kField, 0, 0}};
        quad.indices = {0, 1, 2, 0, 2, 3};
        input.meshes.push_back(quad);
        NavMeshBuildSettings settings;
        settings.tileSize = 128;
        m->Bake(input, settings);
        return m;
    }();
    return *mesh;
}

glm::vec3 Somewhere(std::mt19937& random) {
    std::uniform_real_distribution<float> where(5.0f, kField - 5.0f);
    const float x = where(random);
    return {x, 0.0f, where(random)};
}

void RunOurs(benchmark::State& state, bool focus) {
    NavAgentSim sim(Field(), kWalkers);
    if (focus) sim.SetFocus(glm::vec3(kField * 0.5f, 0.0f, kField * 0.5f));
    std::mt19937 random(7);
    std::vector<NavAgentId> walkers;
    for (int i = 0; i < kWalkers; ++i) {
        walkers.push_back(sim.Add(Somewhere(random)));
        sim.SetDestination(walkers.back(), Somewhere(random));
    }
    auto frame = [&] {
        sim.Update(kStep);
        for (NavAgentId id : walkers) {
            if (!sim.PathPending(id) && sim.RemainingDistance(id) < 1.0f) sim.SetDestination(id, Somewhere(random));
        }
    };
    for (int i = 0; i < kWarmUp; ++i) frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kWalkers);
}

void BM_Crowd256_Ours(benchmark::State& state) { RunOurs(state, true); }
void BM_Crowd256_OursNoFocus(benchmark::State& state) { RunOurs(state, false); }

void BM_Crowd256_Reference(benchmark::State& state) {
    dtNavMesh* mesh = Field().Internal().mesh.get();
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(kWalkers, 2.0f, mesh);
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    std::mt19937 random(7);
    auto target = [&](int agent) {
        const glm::vec3 p = Somewhere(random);
        dtPolyRef ref = 0;
        float nearest[3];
        crowd->getNavMeshQuery()->findNearestPoly(&p.x, crowd->getQueryHalfExtents(), crowd->getFilter(0), &ref,
                                                  nearest);
        if (ref) crowd->requestMoveTarget(agent, ref, nearest);
    };
    for (int i = 0; i < kWalkers; ++i) {
        const glm::vec3 p = Somewhere(random);
        target(crowd->addAgent(&p.x, &params));
    }
    auto frame = [&] {
        crowd->update(kStep, nullptr);
        for (int i = 0; i < kWalkers; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            if (a->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
            const float* end = a->corridor.getTarget();
            const float dx = end[0] - a->npos[0], dz = end[2] - a->npos[2];
            if (dx * dx + dz * dz < 1.0f) target(i);
        }
    };
    for (int i = 0; i < kWarmUp; ++i) frame();
    for (auto _ : state) frame();
    dtFreeCrowd(crowd);
    state.SetItemsProcessed(state.iterations() * kWalkers);
}

}  // namespace

BENCHMARK(BM_Crowd256_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crowd256_OursNoFocus)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crowd256_Reference)->Unit(benchmark::kMicrosecond);
