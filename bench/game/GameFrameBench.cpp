// One game frame at a 1/60 s step while a level is played: a Career level
// (the yard, the truck, the HUD, the level's objects) and an Open World
// delivery (the road grid with its cities, the truck with its trailer hitched,
// the HUD), no traffic. The truck is driven round in a circle with the race
// pedal and full left lock, so it keeps moving on the road for the whole run;
// the level clock is stopped so the level never ends under the measurement.
// Goal: under 100 us a frame on one core, so the headless runner plays a
// level at 500 times real time.
//
// Reference: the engine's empty frame (a world with one empty scene) in the
// same run: what a frame costs before the game adds anything.
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TouchButton.h"
#include "game/data/PlayerDataKeys.h"
#include "game/session/GameManager.h"
#include "game/vehicle/M_CarController.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace korveld;

namespace {

WorldOptions Options() {
    WorldOptions o;
    o.frameStep = 1.0 / 60.0;
    o.randomState = 12345;
    o.assetsRoot = std::string(KORVELD_SOURCE_DIR) + "/assets";
    return o;
}

void Hold(TouchRole role) {
    if (TouchButton* b = TouchButton::Find(role))
        if (auto* button = b->gameObject().GetComponent<Button>()) button->Press();
}

// Lays out a level as a player reaches it and sets the truck circling; null
// with `why` set when the level does not get there.
GameManager* Play(World& world, int mode, int level, std::string& why) {
    world.store().SetInt(keys::Mode.name, mode);
    world.store().SetInt(keys::CurrentLevel.name, level);
    world.store().SetInt(keys::Tutorial.name, 1);
    if (!world.scenes().LoadNow("GamePlay", LoadSceneMode::Single)) return why = "the scene did not load", nullptr;
    GameManager* gm = nullptr;
    for (int i = 0; i < 60 * 12 && !(gm && gm->isPostStartCalled); ++i) {
        world.Frame(1.0 / 60);
        gm = GameManager::Instance();
    }
    if (!gm || !gm->isPostStartCalled) return why = "the level was not laid out", nullptr;
    if (gm->timerSequence) gm->timerSequence.Stop();
    if (mode == 0) {
        gm->StartGame();
        gm->AttachTrailer();
        for (int i = 0; i < 60 * 6; ++i) world.Frame(1.0 / 60);
    } else {
        for (int i = 0; i < 60 * 7; ++i) world.Frame(1.0 / 60);
        gm->StartEngine();
    }
    Hold(TouchRole::Race);
    Hold(TouchRole::Left);
    for (int i = 0; i < 60 * 5; ++i) world.Frame(1.0 / 60);  // up to speed
    // Measured only while the truck really drives (and, hitched, tows).
    auto* car = gm->vehicleObj ? gm->vehicleObj->GetComponent<CarController>() : nullptr;
    if (!car) return why = "no truck", nullptr;
    if (car->speed() < 5) return why = "the truck stands (" + std::to_string(car->speed()) + " km/h)", nullptr;
    if (mode == 0 &&
        !(gm->carController && gm->carController->trailer && gm->carController->trailer->activeInHierarchy()))
        return why = "no trailer hitched", nullptr;
    return gm;
}

void BM_EmptyEngineFrame(benchmark::State& state) {
    World world(Options());
    world.scenes().CreateScene("Bench");
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyEngineFrame);

void BM_CareerLevelFrame(benchmark::State& state) {
    World world(Options());
    std::string why;
    if (!Play(world, 1, 0, why)) {
        state.SkipWithError(("the Career level did not start: " + why).c_str());
        return;
    }
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_CareerLevelFrame);

void BM_OpenWorldDeliveryFrame(benchmark::State& state) {
    World world(Options());
    std::string why;
    if (!Play(world, 0, 1, why)) {
        state.SkipWithError(("the Open World delivery did not start: " + why).c_str());
        return;
    }
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_OpenWorldDeliveryFrame);

}  // namespace
