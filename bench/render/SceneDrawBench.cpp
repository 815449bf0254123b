// The world renderer's own CPU cost a frame, apart from any driver's: the
// window's SceneDraw drawing a played level at 1280 x 720 through a GL that
// draws nothing (NullGl.cpp). Counted: culling the main view, the shadow
// casters and the minimap, detail levels, batching, choosing the lights,
// filling the instance buffers and every GL call's setup. Goal: under 2 ms a
// frame for the Open World with a full traffic ring. The window's --bench
// gives the same split on a real driver (apps/window/README.md).
//
// Levels: Open World level 1 (mode 0) hitched and driving through traffic,
// Career level 1 (mode 1) driving in the yard; shadows on and off; detail
// levels on and off (off: every group draws its most detailed level, the
// draw calls and triangles the levels save).
//
// Reference (SceneDraw/PlainGl): the best use of plain OpenGL for the very
// same frame (with shadows): the batches SceneDraw drew for it (shadow casters,
// main view, minimap) recorded once into
// flat arrays, then per frame one upload of all instances and, per batch,
// the vertex array, the instance attributes, the material uniforms and one
// instanced draw, on the same null GL and one thread. Nothing is culled or
// sorted: that is the floor a renderer that knew the frame in advance pays.
#include "apps/window/SceneDraw.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderList.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/CarController.h"
#include "game/data/PlayerDataKeys.h"
#include "game/session/GameManager.h"
#include "game/traffic/AIContoller.h"
#include "engine/vehicle/TouchButton.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace korveld;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

int TrafficCars() {
    int cars = 0;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("TrafficCar"))
        if (o->activeInHierarchy() && o->name != "Cabin") ++cars;  // the car, not its cabin's collider
    return cars;
}

void Hold(TouchRole role) {
    if (TouchButton* b = TouchButton::Find(role))
        if (auto* button = b->gameObject().GetComponent<Button>()) button->Press();
}

// A level as a player drives it: Open World hitched and under way through the
// traffic, Career rolling through the yard.
std::unique_ptr<World> Driving(int mode, int level) {
    WorldOptions o;
    o.frameStep = 1.0 / 60.0;
    o.randomState = 12345;
    o.assetsRoot = std::string(KORVELD_SOURCE_DIR) + "/assets";
    auto world = std::make_unique<World>(std::move(o));
    Screen::SetDisplay(kWidth, kHeight, 96);
    world->store().SetInt(keys::Mode.name, mode);
    world->store().SetInt(keys::CurrentLevel.name, level);
    world->store().SetInt(keys::Tutorial.name, 1);
    if (!world->scenes().LoadNow("GamePlay", LoadSceneMode::Single)) return nullptr;
    GameManager* gm = nullptr;
    for (int i = 0; i < 60 * 12 && !(gm && gm->isPostStartCalled); ++i) {
        world->Frame(1.0 / 60);
        gm = GameManager::Instance();
    }
    if (!gm || !gm->isPostStartCalled) return nullptr;
    if (gm->timerSequence) gm->timerSequence.Stop();
    if (mode == 0) {
        gm->StartGame();
        gm->AttachTrailer();
        for (int i = 0; i < 60 * 6; ++i) world->Frame(1.0 / 60);
    } else {
        for (int i = 0; i < 60 * 7; ++i) world->Frame(1.0 / 60);
        gm->StartEngine();
    }
    Hold(TouchRole::Race);
    for (int i = 0; i < 60 * 8; ++i) world->Frame(1.0 / 60);
    // The Open World is measured with its traffic ring full (up to half a minute more).
    if (mode == 0)
        if (AIContoller* traffic = AIContoller::Instance())
            for (int i = 0; i < 60 * 30 && TrafficCars() < traffic->maxVehicles; ++i) world->Frame(1.0 / 60);
    return world;
}

void Report(benchmark::State& state, const window::SceneStats& s) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["shadow_calls"] = s.shadowCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["parts"] = s.instances;
    state.counters["renderers"] = s.renderers;
    state.counters["lights"] = s.lights;
    state.counters["traffic_cars"] = TrafficCars();
}

void BM_SceneDraw(benchmark::State& state, int mode, bool shadows, bool detailLevels) {
    auto world = Driving(mode, 0);
    if (!world) return state.SkipWithError("the level did not start");
    window::SceneDraw scene;
    scene.OverrideShadows(shadows);
    scene.SetDetailLevels(detailLevels);
    scene.Draw(kWidth, kHeight);  // meshes to the (null) GPU once
    double build = 0, submit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world->Frame(1.0 / 60);  // the traffic moves on between frames, as it does when played
        state.ResumeTiming();
        scene.Draw(kWidth, kHeight);
        build += scene.stats().buildMs;
        submit += scene.stats().submitMs;
    }
    Report(state, scene.stats());
    const double n = static_cast<double>(state.iterations());
    state.counters["cull_batch_ms"] = build / n;
    state.counters["gl_calls_ms"] = submit / n;
}
BENCHMARK_CAPTURE(BM_SceneDraw, OpenWorldShadows, 0, true, true)->Name("SceneDraw/OpenWorld/shadows")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneDraw, OpenWorldNoShadows, 0, false, true)->Name("SceneDraw/OpenWorld/no_shadows")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneDraw, OpenWorldAllDetail, 0, true, false)->Name("SceneDraw/OpenWorld/shadows/detail_levels_off")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneDraw, CareerShadows, 1, true, true)->Name("SceneDraw/Career/shadows")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneDraw, CareerNoShadows, 1, false, true)->Name("SceneDraw/Career/no_shadows")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneDraw, CareerAllDetail, 1, true, false)->Name("SceneDraw/Career/shadows/detail_levels_off")->Unit(benchmark::kMicrosecond);

// The plain reference: the frame's batches recorded once, submitted from flat arrays.
void BM_PlainGl(benchmark::State& state, int mode) {
    auto world = Driving(mode, 0);
    if (!world) return state.SkipWithError("the level did not start");
    window::SceneDraw scene;
    scene.OverrideShadows(true);
    scene.Draw(kWidth, kHeight);
    struct Draw {
        GLuint vao;
        GLsizei indices, instances;
        size_t first;
        float roughness, metallic, emissive[3];
        int role;
    };
    std::vector<Draw> draws;
    std::vector<DrawInstance> instances;
    long triangles = 0;
    const DrawList& main = scene.mainList();
    GLuint vao = 1;
    for (const DrawList* list : {&scene.casterList(), &main, &scene.minimapList()})
        for (const DrawBatch* b : list->batches()) {
            const MeshPrimitive& p = b->mesh->primitives[b->primitive];
            if (list == &scene.casterList() && p.surface.baseColor.a <= 0.5f) continue;  // see-through: no shadow
            draws.push_back({vao++, static_cast<GLsizei>(p.indices.size()), static_cast<GLsizei>(b->instances.size()),
                             instances.size(), p.surface.roughness, p.surface.metallic,
                             {p.surface.emissive.r, p.surface.emissive.g, p.surface.emissive.b},
                             static_cast<int>(p.surface.light)});
            instances.insert(instances.end(), b->instances.begin(), b->instances.end());
            if (list == &main) triangles += static_cast<long>(p.indices.size() / 3 * b->instances.size());
        }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    for (auto _ : state) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(DrawInstance)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(DrawInstance)),
                        instances.data());
        for (const Draw& d : draws) {
            glBindVertexArray(d.vao);
            const size_t base = d.first * sizeof(DrawInstance);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                      reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
            glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + offsetof(DrawInstance, params)));
            glUniform1f(0, d.roughness);
            glUniform1f(1, d.metallic);
            glUniform3f(2, d.emissive[0], d.emissive[1], d.emissive[2]);
            glUniform1i(3, d.role);
            glDrawElementsInstanced(GL_TRIANGLES, d.indices, GL_UNSIGNED_INT, nullptr, d.instances);
        }
        benchmark::ClobberMemory();
    }
    state.counters["draw_calls"] = static_cast<double>(draws.size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK_CAPTURE(BM_PlainGl, OpenWorld, 0)->Name("SceneDraw/OpenWorld/PlainGl")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainGl, Career, 1)->Name("SceneDraw/Career/PlainGl")->Unit(benchmark::kMicrosecond);

}  // namespace
