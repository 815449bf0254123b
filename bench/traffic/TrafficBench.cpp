// Traffic figures in a generated city: a 20 x 20 grid of signalised
// crossings 100 m apart (two-way roads, lane nodes every 20 m, a lamp post at
// every arriving lane end), 10,000 buildings in the blocks and pavements
// with a navigation mesh. Each iteration is one whole game frame of 1/60 s
// (World::Frame: drivers, their bodies, spawner, despawners, junction
// cycles, lamps, pedestrians and their agents, the physics step), on one core.
// Goals:
//  - the default limits (15 vehicles, 10 pedestrians, placed by the spawner
//    round the player): under 0.5 ms a frame;
//  - 5,000 vehicles and 2,000 pedestrians: under 16 ms (the pedestrians
//    near the player walk in the navigation crowd, the rest their own paths);
//  - 10,000 drivers in real time: 200,000 driver ticks a second, six rays each
//    (BM_TrafficFrame sets AIVehicle.farTickRadius to 260 m: drivers beyond
//    it tick every 0.1 s; ticks_run_per_s and rays_per_s count what ran;
//    BM_TrafficFrameFullRate ticks every driver every 0.05 s);
//  - the growth from 100 to 10,000 vehicles (BM_TrafficFrame/N).
// The reference is SUMO 1.15 on the same grid at a 0.05 s step, run beside
// this suite by bench/traffic/sumo_grid.sh (its vehicle updates per second
// against our driver ticks per second at the same vehicle count).
// Run: build/bin/bench_traffic --benchmark_min_time=2
// KORVELD_BENCH_PROFILE=1 prints each run's frame profile by engine system.
//
// Index: [City] [Placement] [Benchmarks]
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/traffic/AICharacterControl.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/AIVehicle.h"
#include "game/traffic/CreateAI.h"
#include "game/traffic/DestroyTrafficObject.h"
#include "game/traffic/DriverSensing.h"
#include "game/traffic/Node.h"
#include "game/traffic/TrafficCarBody.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/WaysControl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace korveld;

namespace {

// [SECTION] City

constexpr int kGrid = 20;         // crossings per side
constexpr float kSpacing = 100;   // m between crossings
constexpr float kRoadWidth = 14;  // m
constexpr float kLaneEnd = 18;    // m from a crossing to its lane-end nodes
constexpr int kNodesPerRoad = 4;  // 18, 39, 61, 82 m along each road
constexpr int kBuildings = 10000;
constexpr int kNodeLayer = 10;
constexpr int kPavementArea = 3;
constexpr float kFrame = 1.0f / 60;

const std::string kAssets = std::string(KORVELD_SOURCE_DIR) + "/assets";

GameObject* Box(const std::string& name, Vector3 centre, Vector3 size, int layer = 0, Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name);
    if (parent) o->transform().SetParent(parent, false);
    o->layer = layer;
    o->transform().SetPosition(centre);
    o->transform().localScale = size;
    o->AddComponent<BoxCollider>();
    return o;
}

Vector3 Crossing(int i, int j) { return {(i - (kGrid - 1) * 0.5f) * kSpacing, 1, (j - (kGrid - 1) * 0.5f) * kSpacing}; }

struct Road {
    std::vector<Node*> nodes;  // from the lower crossing to the higher
    WaysControl* from = nullptr;
    WaysControl* to = nullptr;
};

// The whole city in one world; the traffic settings and the spawner wait for the caller.
struct City {
    std::unique_ptr<World> world;
    std::vector<Road> roads;
    std::vector<WaysControl*> junctions;
    AIContoller* settings = nullptr;
    GameObject* player = nullptr;

    // kinematicCars: the car templates with kinematic bodies, moved by their
    // TrafficCarBody (pushing, never pushed) instead of driven by velocity.
    explicit City(bool withPavements, bool kinematicCars = false) {
        WorldOptions options;
        options.frameStep = kFrame;
        options.randomState = 20261223;
        options.assetsRoot = kAssets;
        world = std::make_unique<World>(std::move(options));
        world->scenes().CreateScene("City");
        Log::SetQuiet(true);

        const float half = (kGrid - 1) * kSpacing * 0.5f + 60;
        Box("Ground", {0, -0.5f, 0}, {2 * half, 1, 2 * half}, 8);
        BuildRoads();
        BuildBuildings();
        if (withPavements) BuildPavements();

        GameObject* camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->transform().SetPosition({0, 12, -20});
        camera->transform().SetRotation(math::Euler(15, 0, 0));
        camera->AddComponent<Camera>()->farClipPlane = 1500;
        player = camera;
        GameObject* s = GameObject::Create("AIContoller");
        s->SetActive(false);
        settings = s->AddComponent<AIContoller>();
        settings->player = player;
        for (const char* car : {"TrafficCars/Sedan", "TrafficCars/Van", "TrafficCars/Hatchback"}) {
            PrefabRef prefab = Resources::LoadPrefab(car);
            if (kinematicCars) {
                auto copy = std::make_shared<Prefab>(*prefab);
                for (auto& c : copy->document["components"])
                    if (c["type"] == "Rigidbody") c["isKinematic"] = true;
                prefab = copy;
            }
            settings->vehiclesTemplates.push_back(prefab);
        }
        settings->humansTemplates = {Resources::LoadPrefab("Pedestrians/Walker1"),
                                     Resources::LoadPrefab("Pedestrians/Walker2")};
        s->SetActive(true);
    }
    ~City() { Log::SetQuiet(false); }

    void BuildRoads() {
        GameObject* root = GameObject::Create("Traffic");
        root->SetActive(false);
        std::vector<GameObject*> centres(kGrid * kGrid);
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                GameObject* c = GameObject::Create("J");
                c->transform().SetParent(&root->transform(), false);
                c->transform().SetPosition(Crossing(i, j));
                centres[j * kGrid + i] = c;
            }
        for (int horizontal = 0; horizontal < 2; ++horizontal)
            for (int j = 0; j < kGrid; ++j) {
                const Vector3 a = horizontal ? Crossing(0, j) : Crossing(j, 0);
                const Vector3 b = horizontal ? Crossing(kGrid - 1, j) : Crossing(j, kGrid - 1);
                const Vector3 mid = (a + b) * 0.5f;
                const float length = glm::length(b - a) + kRoadWidth;
                Box("Road", {mid.x, 0, mid.z},
                    horizontal ? Vector3(length, 0.2f, kRoadWidth) : Vector3(kRoadWidth, 0.2f, length), 8);
                for (int k = 0; k + 1 < kGrid; ++k) {
                    const int i0 = horizontal ? j * kGrid + k : k * kGrid + j;
                    const int i1 = horizontal ? j * kGrid + k + 1 : (k + 1) * kGrid + j;
                    GameObject* ca = centres[i0];
                    GameObject* cb = centres[i1];
                    const Vector3 pa = ca->transform().position(), pb = cb->transform().position();
                    const Vector3 dir = glm::normalize(pb - pa);
                    Road road;
                    GameObject* path = GameObject::Create("Path");
                    path->transform().SetParent(&root->transform(), false);
                    for (int n = 0; n < kNodesPerRoad; ++n) {
                        const float d = kLaneEnd + (kSpacing - 2 * kLaneEnd) * n / (kNodesPerRoad - 1);
                        const std::string name = n == 0                   ? "1"
                                                 : n == kNodesPerRoad - 1 ? "2"
                                                                          : std::string("N").append(std::to_string(n));
                        GameObject* o = GameObject::Create(name);
                        o->transform().SetParent(&path->transform(), false);
                        o->layer = kNodeLayer;
                        o->transform().SetPosition(pa + dir * d);
                        auto* trigger = o->AddComponent<BoxCollider>();
                        trigger->isTrigger = true;
                        trigger->size = {2, 2, 2};
                        Node* node = o->AddComponent<Node>();
                        node->widthDistance = 3.5f;
                        node->canCreateVehicle = n != 0 && n != kNodesPerRoad - 1;
                        road.nodes.push_back(node);
                    }
                    for (int n = 0; n < kNodesPerRoad; ++n) {
                        road.nodes[n]->previousNode = n ? &road.nodes[n - 1]->gameObject() : ca;
                        road.nodes[n]->nextNode = n + 1 < kNodesPerRoad ? &road.nodes[n + 1]->gameObject() : cb;
                    }
                    road.from = Junction(ca);
                    road.to = Junction(cb);
                    AddWay(road.from, road.nodes.front(), horizontal);
                    AddWay(road.to, road.nodes.back(), horizontal);
                    path->AddComponent<VehiclePath>();
                    roads.push_back(road);
                }
            }
        for (WaysControl* w : junctions) {
            w->TCActive = w->ways >= 3;
            w->TrafficWays = 2;
            w->TrafficTime = 4;
            w->trafficNumbers = {axisBits_[w].first, axisBits_[w].second};
            for (int k = 1; k <= w->ways; ++k) {
                GameObject* end = w->Way(k);
                GameObject* post = GameObject::Create("Lamp");
                post->transform().SetPosition(end->transform().position() + Vector3(8.5f, -1, 0));
                auto* light = post->AddComponent<TrafficLight>();
                light->currentNode = end;
                for (auto* lamp : {&light->redLight, &light->yellowLight, &light->greenLight}) {
                    GameObject* l = GameObject::Create("Lamp");
                    l->transform().SetParent(&post->transform(), false);
                    l->SetActive(false);
                    *lamp = l;
                }
            }
        }
        root->SetActive(true);
    }

    WaysControl* Junction(GameObject* centre) {
        if (auto* w = centre->GetComponent<WaysControl>()) return w;
        auto* w = centre->AddComponent<WaysControl>();
        w->ways = 0;
        junctions.push_back(w);
        return w;
    }
    void AddWay(WaysControl* w, Node* end, bool horizontal) {
        const int k = ++w->ways;
        (k == 1 ? w->way1 : k == 2 ? w->way2 : k == 3 ? w->way3 : w->way4) = &end->gameObject();
        (k == 1 ? w->way1Mode : k == 2 ? w->way2Mode : k == 3 ? w->way3Mode : w->way4Mode) = 1;
        auto& bits = axisBits_[w];
        (horizontal ? bits.first : bits.second) |= 1 << (k - 1);
    }

    void BuildBuildings() {
        // Blocks between the roads, 28 buildings in each of the 361 blocks, 10,000 in all.
        GameObject* root = GameObject::Create("Buildings");
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0, 1);
        int made = 0;
        for (int bj = 0; bj + 1 < kGrid && made < kBuildings; ++bj)
            for (int bi = 0; bi + 1 < kGrid && made < kBuildings; ++bi) {
                const Vector3 corner = Crossing(bi, bj);
                for (int n = 0; n < 28 && made < kBuildings; ++n, ++made) {
                    const float x = corner.x + 18 + (n % 7) * 10.5f, z = corner.z + 18 + (n / 7) * 16;
                    const float h = 6 + 30 * unit(random);
                    Box("Building", {x, h / 2, z}, {8, h, 12}, 0, &root->transform());
                }
            }
    }

    void BuildPavements() {
        GameObject* surface = GameObject::Create("Pavements");
        surface->SetActive(false);
        const float off = kRoadWidth / 2 + 0.5f + 1.5f;
        for (const Road& road : roads) {
            const Vector3 a = road.nodes.front()->transform().position(), b = road.nodes.back()->transform().position();
            const Vector3 mid = (a + b) * 0.5f;
            const bool alongX = std::fabs(b.x - a.x) > std::fabs(b.z - a.z);
            for (float side : {-1.0f, 1.0f}) {
                const Vector3 at =
                    alongX ? Vector3(mid.x, 0.05f, mid.z + side * off) : Vector3(mid.x + side * off, 0.05f, mid.z);
                GameObject* p =
                    Box("Pavement", at, alongX ? Vector3(60, 0.2f, 3) : Vector3(3, 0.2f, 60), 0, &surface->transform());
                p->AddComponent<NavMeshArea>()->area = kPavementArea;
            }
        }
        surface->AddComponent<NavMeshSurface>();
        surface->SetActive(true);
    }

    // [SECTION] Placement

    // Vehicles straight onto the roads, nose to tail in both lanes (the
    // spawner keeps 25 m between the vehicles it places, far too sparse for
    // thousands).
    void PlaceVehicles(int count) {
        settings->maxVehicles = count;
        std::mt19937 random(99);
        for (int v = 0; v < count; ++v) {
            const Road& road = roads[v % roads.size()];
            const int slot = static_cast<int>(v / roads.size());
            const bool forward = slot % 2 == 0;
            const float along = 20 + (slot / 2) * 11.0f;  // m from the lower crossing
            const Vector3 a =
                road.nodes.front()->transform().position() -
                glm::normalize(road.nodes.back()->transform().position() - road.nodes.front()->transform().position()) *
                    kLaneEnd;
            const Vector3 dir =
                glm::normalize(road.nodes.back()->transform().position() - road.nodes.front()->transform().position());
            const Vector3 at = a + dir * (forward ? along : kSpacing - along);
            GameObject* car = Instantiate(settings->vehiclesTemplates[v % settings->vehiclesTemplates.size()],
                                          Vector3(0), math::Identity());
            car->name = "AIVehicle";
            const Vector3 heading = forward ? dir : -dir;
            car->transform().SetPosition(Vector3(at.x, 0.6f, at.z) + glm::cross(heading, Vector3(0, 1, 0)) * -3.2f);
            car->transform().SetRotation(math::LookRotation(heading));
            auto* driver = car->GetComponent<AIVehicle>();
            // The node behind and the one ahead.
            int next = 0;
            while (next < kNodesPerRoad && glm::dot(road.nodes[next]->transform().position() - at, dir) < 0) ++next;
            if (forward) {
                driver->currentNode = next > 0 ? &road.nodes[next - 1]->gameObject() : &road.from->gameObject();
                driver->nextNode = next < kNodesPerRoad ? &road.nodes[next]->gameObject() : &road.to->gameObject();
                driver->wayMove = WayMove::Right;
                driver->myStatue = traffic::kPreviousPoint;
            } else {
                const int behind = next;
                driver->currentNode =
                    behind < kNodesPerRoad ? &road.nodes[behind]->gameObject() : &road.to->gameObject();
                driver->nextNode = behind > 0 ? &road.nodes[behind - 1]->gameObject() : &road.from->gameObject();
                driver->wayMove = WayMove::Left;
                driver->myStatue = traffic::kNextPoint;
            }
            car->SetActive(true);
            settings->vehicleInstancedList.emplace_back(car);
            ++settings->currentVehicles;
        }
        settings->currentCreatedVehicles = count;
    }

    void PlacePedestrians(int count) {
        settings->maxHumans = count;
        std::mt19937 random(5);
        for (int p = 0; p < count; ++p) {
            const Road& road = roads[(p * 7) % roads.size()];
            const Vector3 a = road.nodes[1]->transform().position();
            const Vector3 b = road.nodes[2]->transform().position();
            const bool alongX = std::fabs(b.x - a.x) > std::fabs(b.z - a.z);
            // Every road takes a few, spread along its pavement and on both sides.
            const int round = static_cast<int>(p * 7 / roads.size());
            const float side = round % 2 ? -9.0f : 9.0f;
            const float along = static_cast<float>(round / 2 % 5 - 2) * 9.0f;
            Vector3 at = (a + b) * 0.5f + (alongX ? Vector3(along, 0, side) : Vector3(side, 0, along));
            auto spot = Navigation::SamplePosition(at, 5, 1 << kPavementArea);
            if (!spot) continue;
            GameObject* walker = Instantiate(settings->humansTemplates[p % settings->humansTemplates.size()],
                                             spot->position, math::Identity());
            walker->SetActive(true);
            walker->GetComponent<AICharacterControl>()->ReInitializeAfterDeath();
            settings->humansInstancedList.emplace_back(walker);
            ++settings->currentHumans;
        }
        settings->currentCreatedHumans = static_cast<int>(settings->humansInstancedList.size());
    }

    CreateAI* AddSpawner() {
        GameObject* o = GameObject::Create("TrafficSpawner");
        auto* spawner = o->AddComponent<CreateAI>();
        spawner->nodeMask = 1u << kNodeLayer;
        return spawner;
    }

private:
    std::map<WaysControl*, std::pair<int, int>> axisBits_;
};

// The timed frames, with the frame profile on when KORVELD_BENCH_PROFILE is set.
// Returns the sensor rays the drivers cast in them.
uint64_t RunFrames(benchmark::State& state, World& world, const std::string& label) {
    const bool profile = std::getenv("KORVELD_BENCH_PROFILE") != nullptr;
    if (profile) {
        world.profile().SetEnabled(true);
        world.profile().Reset();
    }
    const uint64_t raysBefore = world.Service<DriverSensing>().raysCast();
    for (auto _ : state) world.Frame(kFrame);
    if (profile)
        std::fprintf(stderr, "%s\n%s\n", label.c_str(), world.profile().Table().c_str());
    return world.Service<DriverSensing>().raysCast() - raysBefore;
}

int Active(const std::vector<Ref<GameObject>>& pool) {
    int n = 0;
    for (const auto& o : pool)
        if (o && o->activeSelf()) ++n;
    return n;
}

// [SECTION] Benchmarks

// driver_ticks_per_s counts each driver at the full rate (a tick every 0.05 s
// of game time: 20 a game second), so 200,000 is 10,000 drivers in real
// time; ticks_run_per_s and rays_per_s are what ran (far drivers tick every
// farRecheckWaitTime), six rays a tick.
void Report(benchmark::State& state, int vehicles, int pedestrians, uint64_t rays) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["vehicles"] = vehicles;
    state.counters["pedestrians"] = pedestrians;
    const double ticks = vehicles * 20.0 * kFrame * frames;
    state.counters["driver_ticks_per_s"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
    state.counters["ticks_run_per_s"] =
        benchmark::Counter(double(rays) / AIVehicle::kRayCount, benchmark::Counter::kIsRate);
    state.counters["rays_per_s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(frames * kFrame, benchmark::Counter::kIsRate);
}

// The game as shipped: 15 vehicles and 10 pedestrians placed by the spawner round the player.
void BM_TrafficDefaultLimits(benchmark::State& state) {
    City city(true);
    city.AddSpawner();
    city.world->Step(40);  // the pools fill and the ring is populated
    const int vehicles = Active(city.settings->vehicleInstancedList);
    const int pedestrians = Active(city.settings->humansInstancedList);
    const uint64_t rays = RunFrames(state, *city.world, "default limits");
    Report(state, vehicles, pedestrians, rays);
}
BENCHMARK(BM_TrafficDefaultLimits)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Many vehicles and pedestrians all over the city, drivers beyond 260 m of
// the player ticking every 0.1 s; fullRate: every driver ticks every 0.05 s
// wherever it is (farTickRadius 0, as the game ships).
void TrafficFrame(benchmark::State& state, bool fullRate) {
    const int vehicles = static_cast<int>(state.range(0));
    const int pedestrians = static_cast<int>(state.range(1));
    City city(pedestrians > 0, state.range(2) != 0);
    // Every vehicle stays in play wherever it is: far and unseen would send most of the city back to the pool.
    city.settings->areaRadiusToDisableTraffic = 1e6f;
    city.PlaceVehicles(vehicles);
    // Drivers beyond the cars' dynamicRadius (260 m) tick every 0.1 s.
    if (!fullRate)
        for (const auto& car : city.settings->vehicleInstancedList)
            car->GetComponent<AIVehicle>()->farTickRadius = 260;
    city.PlacePedestrians(pedestrians);
    city.AddSpawner();
    city.world->Step(2);  // under way
    const uint64_t rays = RunFrames(
        state, *city.world, std::to_string(vehicles) + " vehicles, " + std::to_string(pedestrians) + " pedestrians");
    Report(state, Active(city.settings->vehicleInstancedList), Active(city.settings->humansInstancedList), rays);
}
void BM_TrafficFrame(benchmark::State& state) { TrafficFrame(state, false); }
void BM_TrafficFrameFullRate(benchmark::State& state) { TrafficFrame(state, true); }
// Args: vehicles, pedestrians, kinematic car bodies (1) or the shipped dynamic ones (0).
BENCHMARK(BM_TrafficFrame)
    ->Args({100, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({5000, 0, 0})
    ->Args({10000, 0, 0})
    ->Args({5000, 2000, 0})
    ->Args({1000, 0, 1})
    ->Args({10000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);
BENCHMARK(BM_TrafficFrameFullRate)
    ->Args({5000, 2000, 0})
    ->Args({10000, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

}  // namespace
