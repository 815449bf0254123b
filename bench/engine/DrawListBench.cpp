// What the renderer's CPU side costs a frame: finding what a view shows,
// culling it by the frustum and sorting it into instanced batches, for an
// Open World city with a full traffic ring (buildings and roads, and moving
// traffic cars of a body and four wheels each). Goal: the whole of it well
// under 2 ms a frame at 3,000 renderers.
//
// Reference, same scene, same camera, same thread: the plain engine's best
// way without the render list: the scene search FindObjectsOfType each frame,
// the frustum test of every renderer's world bounds, and the visible parts
// sorted by (mesh, material kind) with std::sort into the same batches.
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace korveld;

namespace {

struct City {
    World world;
    Camera* camera = nullptr;
    std::vector<GameObject*> cars;

    // `renderers` in all: a fifth of them on traffic cars (five parts each), the rest buildings and roads.
    explicit City(int renderers) {
        world.scenes().CreateScene("Bench");
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        camera->SetAspect(16.0f / 9.0f);
        camera->farClipPlane = 800;
        cam->transform().SetPosition({0, 8, -20});
        const int carCount = renderers / 25;
        for (int i = 0; i < renderers - carCount * 5; ++i) {
            GameObject* o = GameObject::Create("Building");
            const float a = static_cast<float>(i) * 2.399f, r = 20.0f + std::sqrt(static_cast<float>(i)) * 12.0f;
            o->transform().SetPosition({std::cos(a) * r, 8, std::sin(a) * r});
            o->transform().SetLocalScale({14, 16, 14});
            auto* m = o->AddComponent<MeshRenderer>();
            m->sharedMaterial = std::make_shared<Material>();
            m->sharedMaterial->SetFloat("_Pattern", static_cast<float>(i % 3));
        }
        for (int i = 0; i < carCount; ++i) {
            GameObject* car = GameObject::Create("Car");
            car->AddComponent<MeshRenderer>()->mesh = "Cube";
            for (int w = 0; w < 4; ++w) {
                GameObject* wheel = GameObject::Create("Wheel");
                wheel->transform().SetParent(&car->transform(), false);
                wheel->transform().SetLocalPosition({w < 2 ? -0.9f : 0.9f, -0.4f, w % 2 ? 1.4f : -1.4f});
                wheel->AddComponent<MeshRenderer>()->mesh = "Plane";
            }
            cars.push_back(car);
        }
        Move(0);
    }

    // The traffic drives round the ring between frames, as it does in play.
    void Move(int frame) {
        for (size_t i = 0; i < cars.size(); ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(cars.size()) +
                            static_cast<float>(frame) * 0.001f;
            cars[i]->transform().SetPosition({std::cos(a) * 120.0f, 0.7f, std::sin(a) * 120.0f});
        }
    }
};

void BM_DrawListBuild(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)));
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        city.Move(++frame);
        list.Build(DrawView::Of(*city.camera));
        benchmark::DoNotOptimize(list.instanceCount());
    }
    state.counters["drawn"] = list.instanceCount();
    state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BM_DrawListBuild)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SceneSearchAndSortReference(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)));
    struct Item {
        const Mesh* mesh;
        int pattern;
        glm::mat4 model;
        Vector4 color;
    };
    std::vector<Item> items;
    int frame = 0;
    size_t drawn = 0;
    for (auto _ : state) {
        city.Move(++frame);
        items.clear();
        const Frustum frustum = city.camera->frustum();
        for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
            if (!r->isActiveAndEnabled() || !frustum.Intersects(r->bounds())) continue;
            const Material* m = r->drawMaterial();
            const Color c = m ? m->color() : Color::White();
            items.push_back({&r->meshAsset(), m ? static_cast<int>(m->GetFloat("_Pattern")) : 0, r->drawMatrix(),
                             Vector4(c.r, c.g, c.b, c.a)});
        }
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.mesh != b.mesh ? a.mesh < b.mesh : a.pattern < b.pattern;
        });
        drawn = items.size();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_SceneSearchAndSortReference)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
