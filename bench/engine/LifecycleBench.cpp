// The cost of the lifecycle walks: switching a built tree off and on again,
// building and destroying one, and sequences that start and end on a host.
// Goals: under 200 ns per object for a deactivate-activate round trip; under
// 1.5 us per object to create, wake and destroy; under 150 ns per sequence
// started and finished or stopped; under 250 ns per delayed call made and
// cancelled.
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

using namespace korveld;

namespace {

// A component with every switch hook, so each walk has callbacks to make.
struct Switched : Component {
    int awake = 0, enabled = 0, disabled = 0, destroyed = 0;
    void Awake() override { ++awake; }
    void OnEnable() override { ++enabled; }
    void OnDisable() override { ++disabled; }
    void OnDestroy() override { ++destroyed; }
};

// One root, `branches` children with ten leaves each; every object carries a Switched.
GameObject* BuildTree(int branches) {
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Switched>();
    for (int b = 0; b < branches; ++b) {
        GameObject* branch = GameObject::Create("Branch");
        branch->transform().SetParent(&root->transform());
        branch->AddComponent<Switched>();
        for (int l = 0; l < 10; ++l) {
            GameObject* leaf = GameObject::Create("Leaf");
            leaf->transform().SetParent(&branch->transform());
            leaf->AddComponent<Switched>();
        }
    }
    return root;
}

int64_t TreeSize(int branches) { return 1 + int64_t(branches) * 11; }

void BM_DeactivateActivateTree(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    const int branches = static_cast<int>(state.range(0));
    GameObject* root = BuildTree(branches);
    world.Frame(1.0 / 60);  // every component started: the walks alone are measured
    for (auto _ : state) {
        root->SetActive(false);
        root->SetActive(true);
    }
    const int64_t objects = state.iterations() * TreeSize(branches);
    state.SetItemsProcessed(objects);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeactivateActivateTree)->Arg(100);

void BM_CreateAndDestroyImmediateTree(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    const int branches = static_cast<int>(state.range(0));
    for (auto _ : state) {
        DestroyImmediate(BuildTree(branches));
        world.Frame(1.0 / 60);  // as in a game: the list of components waiting for Start empties
    }
    const int64_t objects = state.iterations() * TreeSize(branches);
    state.SetItemsProcessed(objects);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateAndDestroyImmediateTree)->Arg(100);

// Destroy and the end-of-frame flush, with one frame per tree.
void BM_CreateAndDestroyTreeAtFrameEnd(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    const int branches = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Destroy(BuildTree(branches));
        world.Frame(1.0 / 60);
    }
    const int64_t objects = state.iterations() * TreeSize(branches);
    state.SetItemsProcessed(objects);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateAndDestroyTreeAtFrameEnd)->Arg(100);

struct Once : Component {
    Sequence Step() { co_await NextFrame(); }
};

// Sequences that run one frame and end: the start, the resume and the
// bookkeeping of a finished sequence on its host.
void BM_SequencesStartAndFinish(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    auto* host = GameObject::Create("Host")->AddComponent<Once>();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) host->StartSequence(host->Step());
        world.scheduler().ResumeFrame();
    }
    const int64_t sequences = state.iterations() * n;
    state.SetItemsProcessed(sequences);
    state.counters["ns_per_sequence"] =
        benchmark::Counter(static_cast<double>(sequences), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SequencesStartAndFinish)->Arg(1000);

// Delayed calls made and cancelled before they are due.
void BM_InvokeAndCancelSequences(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    auto* host = GameObject::Create("Host")->AddComponent<Once>();
    const int n = static_cast<int>(state.range(0));
    int calls = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) host->Invoke([&calls] { ++calls; }, 1.0f);
        host->CancelInvoke();
    }
    benchmark::DoNotOptimize(calls);
    const int64_t invokes = state.iterations() * n;
    state.SetItemsProcessed(invokes);
    state.counters["ns_per_invoke"] =
        benchmark::Counter(static_cast<double>(invokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InvokeAndCancelSequences)->Arg(1000);

// Sequences stopped with their host's object: a host with many waiting sequences deactivated.
void BM_DeactivateHostWithSequences(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    GameObject* object = GameObject::Create("Host");
    auto* host = object->AddComponent<Once>();
    world.Frame(1.0 / 60);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        object->SetActive(true);
        for (int i = 0; i < n; ++i) host->StartSequence(host->Step());
        object->SetActive(false);
    }
    const int64_t sequences = state.iterations() * n;
    state.SetItemsProcessed(sequences);
    state.counters["ns_per_sequence"] =
        benchmark::Counter(static_cast<double>(sequences), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeactivateHostWithSequences)->Arg(1000);

}  // namespace
