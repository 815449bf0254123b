// The front end's figures.
//   - 10,000 running tweens stepped once: goal under 0.5 ms a frame (50 ns a
//     tween) on one core. Reference: the same easing of 10,000 positions as a
//     plain loop over an array of structs (start, end, elapsed, the same
//     Evaluate call), the least any tween engine does; ours adds the handle
//     check of the object, the time scale choice and the transform write.
//   - The menu scene's whole frame headless (layout, the pointer's hit test
//     and hover, tweens, coin labels refreshed by a wallet write): goal under
//     100 us.
//   - Start-up to an interactive main menu headless, split into its parts:
//     building the start-up scene, the loading screen's frames (3 s of game
//     time, the designed minimum) and building the menu scene.
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/UIEvents.h"
#include "game/data/Data_Container.h"
#include "game/data/PlayerDataKeys.h"
#include "game/services/ServiceKeys.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

using namespace korveld;

namespace {

constexpr int kTweens = 10000;

struct PlainTween {
    Vector3 from, to, value;
    float elapsed = 0, duration = 1;
};

void BM_PlainEasedPositions(benchmark::State& state) {
    std::vector<PlainTween> items(kTweens);
    for (size_t i = 0; i < items.size(); ++i) items[i].to = {static_cast<float>(i), 1, 2};
    for (auto _ : state) {
        for (PlainTween& t : items) {
            t.elapsed += 1.0f / 60;
            if (t.elapsed > t.duration) t.elapsed -= t.duration;
            const float k = Evaluate(Ease::InOutQuad, t.elapsed / t.duration);
            t.value = t.from + (t.to - t.from) * k;
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations() * kTweens),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainEasedPositions)->Unit(benchmark::kMicrosecond);

void BM_TenThousandTweens(benchmark::State& state) {
    World world;
    world.scenes().CreateScene("Bench");
    TweenEngine& engine = TweenEngine::Of();
    for (int i = 0; i < kTweens; ++i) {
        GameObject* o = GameObject::Create("Box" + std::to_string(i));
        engine.Move(*o, {static_cast<float>(i), 1, 2}, 1.0f).SetEase(Ease::InOutQuad).SetLoop(LoopMode::Repeat, 0);
    }
    for (auto _ : state) engine.Advance(1.0f / 60, 1.0f / 60);
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations() * kTweens),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TenThousandTweens)->Unit(benchmark::kMicrosecond);

WorldOptions GameOptions() {
    WorldOptions o;
    o.assetsRoot = std::string(KORVELD_SOURCE_DIR) + "/assets";
    return o;
}

void Returning(KeyValueStore& store) {
    for (const char* key : {"IsConsentSetted", "PrivacyPolicy", "UserInfoSet"}) store.SetInt(key, 1);
}

void BM_MenuSceneFrame(benchmark::State& state) {
    World world(GameOptions());
    Screen::SetDisplay(1920, 1080, 96);
    Returning(world.store());
    world.scenes().LoadNow("MainMenu", LoadSceneMode::Single);
    world.Step(1);  // past the panels' fade-in
    Data_Container& wallet = Data_Container::Get();
    int coins = 0;
    float x = 0;
    for (auto _ : state) {
        x = x > 1900 ? 0 : x + 7;
        UIEvents::PointerMove({x, 540});  // the hit test and hover of a moving pointer
        wallet.SetCoins(++coins);         // every balance label refreshes
        world.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_MenuSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_StartUpToInteractiveMenu(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double build = 0, loading = 0, menu = 0;
    for (auto _ : state) {
        World world(GameOptions());
        Returning(world.store());
        const auto t0 = Clock::now();
        world.scenes().LoadNow("StartUp", LoadSceneMode::Single);
        world.StepFrames(1);
        const auto t1 = Clock::now();
        // The loader's frames until the menu scene is asked to take over.
        while (!GameObject::Find("MenuManager")) world.Frame(1.0 / 60);
        const auto t2 = Clock::now();
        world.StepFrames(1);  // the menu's first frame: Start, panels shown
        const auto t3 = Clock::now();
        build += std::chrono::duration<double, std::milli>(t1 - t0).count();
        loading += std::chrono::duration<double, std::milli>(t2 - t1).count();
        menu += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["startup_scene_ms"] = build / n;
    state.counters["loading_frames_ms"] = loading / n;
    state.counters["menu_first_frame_ms"] = menu / n;
}
BENCHMARK(BM_StartUpToInteractiveMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
