// Frame overhead per updating component, and the cost of the scheduler with
// many waiting sequences. Goals: under 50 ns per component per frame; under
// 100 ns per resumed sequence; under 1 us for a frame in which none is due.
// The floor beside the frame is what any component model pays: a virtual
// Update on each of the same number of objects made one by one on the heap
// (BM_VirtualUpdateOverHeapObjects); the plain array beside it is the
// hardware's floor, which no model with virtual hooks can reach.
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace korveld;

namespace {

struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

// The floor: plain updates of an array of 64-byte structs.
struct alignas(64) Plain {
    float angle = 0;
};

void BM_PlainArrayUpdate(benchmark::State& state) {
    std::vector<Plain> items(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (auto& p : items) p.angle += 0.5f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainArrayUpdate)->Arg(10000)->Arg(1000000);

struct Updatable {
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};
struct HeapSpinner final : Updatable {
    float angle = 0;
    char rest[200];  // about the size of one of our components, so the objects spread as ours do
    void Update() override { angle += 0.5f; }
};

void BM_VirtualUpdateOverHeapObjects(benchmark::State& state) {
    std::vector<std::unique_ptr<Updatable>> items;
    for (int64_t i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<HeapSpinner>());
    for (auto _ : state) {
        for (auto& p : items) p->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VirtualUpdateOverHeapObjects)->Arg(10000);

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
    world.Frame(1.0 / 60);  // Start of every component
    for (auto _ : state) world.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000);

// Only the sequence phase of a frame, with the clocks moved on by 1/60 s.
void SchedulerPhase(World& world) {
    Clock& c = world.clock();
    c.time += 1.0 / 60;
    c.realtimeSinceStartup += 1.0 / 60;
    world.scheduler().SetClock(c.time, c.realtimeSinceStartup);
    world.scheduler().ResumeFrame();
}

struct Waiter : Component {
    int64_t resumes = 0;
    Sequence Loop(double period) {
        while (true) {
            co_await Seconds(period);
            ++resumes;
        }
    }
};

// 100,000 sequences each waiting 1 s with start times spread over the second,
// so each 1/60 s frame resumes about 1,667 of them.
void BM_ResumeDueSequences(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    auto* host = GameObject::Create("Host")->AddComponent<Waiter>();
    const int n = static_cast<int>(state.range(0));
    const int frames = 60;
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < n / frames; ++i) host->StartSequence(host->Loop(1.0));
        world.Frame(1.0 / 60);
    }
    int64_t before = host->resumes;
    for (auto _ : state) SchedulerPhase(world);
    int64_t resumed = host->resumes - before;
    state.SetItemsProcessed(resumed);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(resumed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["waiting"] = static_cast<double>(world.scheduler().RunningCount());
}
BENCHMARK(BM_ResumeDueSequences)->Arg(100000);

// The same sequences all waiting far in the future: a frame's scheduler phase
// costs a look at each heap's top.
void BM_SchedulerFrameWithNothingDue(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    auto* host = GameObject::Create("Host")->AddComponent<Waiter>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) host->StartSequence(host->Loop(1e6 + i));
    world.Frame(1.0 / 60);
    for (auto _ : state) SchedulerPhase(world);
    state.counters["waiting"] = static_cast<double>(world.scheduler().RunningCount());
}
BENCHMARK(BM_SchedulerFrameWithNothingDue)->Arg(1000)->Arg(100000);

// A whole engine frame with those sequences waiting and nothing else to do.
void BM_EmptyFrameWithWaitingSequences(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    auto* host = GameObject::Create("Host")->AddComponent<Waiter>();
    for (int i = 0; i < state.range(0); ++i) host->StartSequence(host->Loop(1e6 + i));
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrameWithWaitingSequences)->Arg(100000);

}  // namespace
