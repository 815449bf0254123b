/*
 * Ties scene components to the navigation mesh and agent simulation that NavigationSystem holds. A
 * surface gathers the marked boxes below it and loads or bakes the mesh; obstacles add volumes to
 * it, and agents hand their settings to the simulation and copy its results back to their
 * transforms. LateFrame drives the running part. Obstacles and surfaces remember the mesh
 * generation they worked with and leave a mesh of another generation alone when they clean up.
 * Scene area numbers and masks are converted on the way into the mesh and back on the way out.
 */
#include "engine/nav/Navigation.h"

#include "engine/base/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(NavMeshArea);
KORVELD_COMPONENT(NavMeshSurface);
KORVELD_COMPONENT(NavMeshAgent);
KORVELD_COMPONENT(NavMeshObstacle);

// [SECTION] system and queries

NavigationSystem::NavigationSystem() : agents_(mesh_, 256, 2.0f) {}

// Obstacles are carved and finished tiles applied before the agents step, so the step sees the
// newest mesh. A changed generation means the obstacle's id belongs to an older mesh, so it is
// carved again whether it moved or not.
void NavigationSystem::LateFrame() {
    for (NavMeshObstacle* obstacle : obstacles_) {
        if (obstacle->meshGeneration_ != mesh_.Generation() || obstacle->Moved()) obstacle->Carve();
    }
    if (mesh_.PendingTileRebuilds() > 0) mesh_.ApplyRebuiltTiles();
    if (agents_.Count() == 0) return;
    agents_.Update(Time::deltaTime());
    std::vector<NavMeshAgent*> live = live_;  // Follow may run scene code that disables agents
    for (NavMeshAgent* agent : live) agent->Follow();
}

// Repeated calls do no harm: an obstacle is listed once at most. LateFrame uses these pointers
// each frame, so an obstacle must leave the list before it is destroyed.
void NavigationSystem::Track(NavMeshObstacle* obstacle, bool live) {
    auto it = std::find(obstacles_.begin(), obstacles_.end(), obstacle);
    if (live && it == obstacles_.end()) obstacles_.push_back(obstacle);
    if (!live && it != obstacles_.end()) obstacles_.erase(it);
}

void NavigationSystem::Track(NavMeshAgent* agent, bool live) {
    auto it = std::find(live_.begin(), live_.end(), agent);
    if (live && it == live_.end()) live_.push_back(agent);
    if (!live && it != live_.end()) live_.erase(it);
}

// Scene area n is bit n + 1 of the mesh mask: 5 (areas 0 and 2) becomes 10 (bits 1 and 3), and -1
// becomes 0xFFFFFFFE. The top bit falls off, so scene areas end at 30.
uint32_t Navigation::ToMeshMask(int32_t areaMask) { return static_cast<uint32_t>(areaMask) << 1; }

bool Navigation::CalculatePath(const Vector3& start, const Vector3& end, int32_t areaMask, NavPath& path) {
    ProfileScope profile(World::ActiveProfile(), ProfileSection::Navigation);
    return WorldService<NavigationSystem>().mesh().CalculatePath(start, end, ToMeshMask(areaMask), path);
}

std::optional<NavSampleHit> Navigation::SamplePosition(const Vector3& point, float maxDistance, int32_t areaMask) {
    ProfileScope profile(World::ActiveProfile(), ProfileSection::Navigation);
    auto hit = WorldService<NavigationSystem>().mesh().SamplePosition(point, maxDistance, ToMeshMask(areaMask));
    if (hit) hit->area = ToSceneArea(hit->area);
    return hit;
}

NavTriangulation Navigation::CalculateTriangulation() {
    NavTriangulation t = WorldService<NavigationSystem>().mesh().Triangulation();
    for (auto& a : t.areas) a = static_cast<uint8_t>(ToSceneArea(a));
    return t;
}

// [SECTION] surface

namespace {
// The twelve triangles of a unit cube through the transform, wound so that
// the top faces point up (counter-clockwise seen from above).
void AddBox(const Transform& t, NavTriangleMesh& mesh) {
    static const Vector3 corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f},
                                       {-0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                       {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    static const uint32_t faces[36] = {4, 7, 6, 4, 6, 5,   // top
                                       0, 1, 2, 0, 2, 3,   // bottom
                                       0, 4, 5, 0, 5, 1,   // -z
                                       3, 2, 6, 3, 6, 7,   // +z
                                       0, 3, 7, 0, 7, 4,   // -x
                                       1, 5, 6, 1, 6, 2};  // +x
    // The numbers in faces count from 0, so they are moved past the vertices that mesh already
    // holds.
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (const Vector3& c : corners) mesh.vertices.push_back(t.TransformPoint(c));
    for (uint32_t i : faces) mesh.indices.push_back(base + i);
}
}  // namespace

void NavMeshObstacle::OnEnable() {
    WorldService<NavigationSystem>().Track(this, true);
    Carve();
}

// The id is handed back only while the mesh generation it was given under is current; to a later
// mesh it means nothing.
void NavMeshObstacle::OnDisable() {
    auto* system = FindWorldService<NavigationSystem>();
    if (!system) return;
    system->Track(this, false);
    if (id_ != 0 && system->mesh().Generation() == meshGeneration_) system->mesh().RemoveObstacle(id_);
    id_ = 0;
}

bool NavMeshObstacle::Moved() const {
    const Transform& t = transform();
    return t.position() != carvedPosition_ || t.rotation() != carvedRotation_ || t.lossyScale() != carvedScale_ ||
           size != carvedSize_ || center != carvedCenter_;
}

// Takes the old volume out, records pose, box and generation, then adds the new volume. Recording
// comes before the IsBaked check so that, without a mesh, LateFrame does not call this every frame
// for an obstacle standing still.
void NavMeshObstacle::Carve() {
    NavMesh& mesh = WorldService<NavigationSystem>().mesh();
    if (id_ != 0 && mesh.Generation() == meshGeneration_) mesh.RemoveObstacle(id_);
    id_ = 0;
    const Transform& t = transform();
    carvedPosition_ = t.position();
    carvedRotation_ = t.rotation();
    carvedScale_ = t.lossyScale();
    carvedSize_ = size;
    carvedCenter_ = center;
    meshGeneration_ = mesh.Generation();
    if (!mesh.IsBaked()) return;  // carved once a mesh is there
    NavObstacleVolume volume;
    // A negative size would swap low and high corners, so the sign is dropped: (2, 1, -4) gives
    // half (1, 0.5, 2), and i = 5 then picks corner (1, -0.5, 2).
    const Vector3 half = glm::abs(size) * 0.5f;
    float minY = 0.0f, maxY = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        const Vector3 p = t.TransformPoint(center + corner);
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.y > maxY) maxY = p.y;
        // The test holds for i = 0, 1, 4 and 5, which gives (-,-), (+,-), (-,+), (+,+) in x and z.
        // As an outline that order would cross itself, hence the swap of the last two after the
        // loop.
        if ((i & 2) == 0) volume.footprint.push_back(p);  // the bottom four
    }
    // The four bottom corners in turn round the box: (-,-), (+,-), (+,+), (-,+).
    if (volume.footprint.size() == 4) std::swap(volume.footprint[2], volume.footprint[3]);
    volume.minY = minY;
    volume.maxY = maxY;
    id_ = mesh.AddObstacle(volume);
}

void NavMeshSurface::OnEnable() {
    if (bakeOnEnable) BuildNavMesh();
}

// Clears the mesh only if it is still the one this surface made, so a surface switched off late
// does not wipe a mesh of another generation. A bakedGeneration_ of 0 stands for none made.
void NavMeshSurface::OnDisable() {
    auto* system = FindWorldService<NavigationSystem>();
    if (system && bakedGeneration_ != 0 && system->mesh().Generation() == bakedGeneration_) system->mesh().Clear();
    bakedGeneration_ = 0;
}

// Adds one box mesh for each usable mark and returns false when there is none. BuildNavMesh and
// BakeToFile both collect through here, so the key for loading is worked out the same way as the
// key for saving.
bool NavMeshSurface::CollectBakeInput(NavMeshBuildInput& input, NavMeshBuildSettings& settings) const {
    // Marks under objects switched on, also while the surface itself is still
    // waking (its children wake after it).
    auto switchedOn = [this](const GameObject& o) {
        // Climbs from the mark to just below the surface: one object switched off on the way rules
        // the mark out, while the surface's own state is not looked at.
        for (const Transform* t = &o.transform(); t && t != &transform(); t = t->parent())
            if (!t->gameObject().activeSelf()) return false;
        return true;
    };
    for (NavMeshArea* mark : gameObject().GetComponentsInChildren<NavMeshArea>(true)) {
        if (!switchedOn(mark->gameObject()) || !mark->enabled()) continue;
        // Area 30 lands on bit 31 in ToMeshMask, the last one there is. A mark out of range is
        // logged and skipped, and the others still bake.
        if (mark->area < 0 || mark->area > 30) {
            Log::Error("NavMeshArea on \"" + mark->gameObject().name + "\": area " + std::to_string(mark->area) +
                       " is outside 0 to 30");
            continue;
        }
        NavTriangleMesh mesh;
        mesh.area = Navigation::ToMeshArea(mark->area);
        AddBox(mark->transform(), mesh);
        input.meshes.push_back(std::move(mesh));
    }
    if (input.meshes.empty()) {
        Log::Error("NavMeshSurface \"" + gameObject().name + "\" has no NavMeshArea below it: nothing to bake");
        return false;
    }
    settings.cellSize = cellSize;
    settings.agentRadius = agentRadius;
    return true;
}

// An empty return means there is no usable file and problem holds the reason, so callers test it
// before use.
std::string NavMeshSurface::BakedMeshFile(std::string& problem) const {
    if (bakedMesh.empty()) {
        problem = "bakedMesh is not set";
        return {};
    }
    return ConfinedAssetFile("scenes", bakedMesh, ".navmesh", problem);
}

// Tries the baked file first and bakes on the spot when its path is refused or it does not load,
// so a bad file costs start-up time, not the mesh. False means nothing to bake or a failed bake.
bool NavMeshSurface::BuildNavMesh() {
    ProfileScope profile(World::ActiveProfile(), ProfileSection::Navigation);
    NavMeshBuildInput input;
    NavMeshBuildSettings settings;
    if (!CollectBakeInput(input, settings)) return false;
    NavMesh& mesh = WorldService<NavigationSystem>().mesh();
    if (!bakedMesh.empty()) {
        std::string problem;
        const std::string file = BakedMeshFile(problem);
        if (file.empty()) {
            Log::Error("NavMeshSurface \"" + gameObject().name + "\": bakedMesh \"" + PrintableName(bakedMesh) +
                       "\" is refused: " + problem + "; baking at start");
        } else {
            NavLoadResult loaded = mesh.Load(file, NavBakeKey(input, settings));
            if (loaded) {
                // A loaded mesh still needs the geometry it was made from, to rebuild tiles under
                // runtime obstacles.
                mesh.KeepSource(input, settings);
                bakedGeneration_ = mesh.Generation();
                Log::Info("navigation mesh of \"" + gameObject().name + "\": " + std::to_string(loaded.polygons) +
                          " polygons in " + std::to_string(loaded.tiles) + " tiles, loaded from " + file + " in " +
                          std::to_string(int(loaded.seconds * 1000)) + " ms");
                return true;
            }
            Log::Warning("NavMeshSurface \"" + gameObject().name + "\": " + loaded.message +
                         "; baking at start (tools/content/build_content.py bakes it offline)");
        }
    }
    NavBakeResult result = mesh.Bake(input, settings);
    if (result) bakedGeneration_ = mesh.Generation();
    if (result)
        Log::Info("navigation mesh of \"" + gameObject().name + "\": " + std::to_string(result.polygons) +
                  " polygons in " + std::to_string(result.tiles) + " tiles");
    return static_cast<bool>(result);
}

// The path is checked first, so a refused name does not cost a whole bake.
bool NavMeshSurface::BakeToFile(std::string& error) {
    const std::string file = BakedMeshFile(error);
    if (file.empty()) {
        error = "NavMeshSurface \"" + gameObject().name + "\": " + error;
        return false;
    }
    NavMeshBuildInput input;
    NavMeshBuildSettings settings;
    if (!CollectBakeInput(input, settings)) {
        error = "NavMeshSurface \"" + gameObject().name + "\" has no NavMeshArea below it";
        return false;
    }
    // Baking into a local mesh leaves the running world's mesh, with its obstacles and agents, as
    // it is.
    NavMesh scratch;
    if (NavBakeResult result = scratch.Bake(input, settings); !result) {
        error = result.message;
        return false;
    }
    return scratch.Save(file, NavBakeKey(input, settings), error);
}

// [SECTION] agent

void NavMeshAgent::Describe(ComponentType<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("areaMask", &NavMeshAgent::areaMask);
}

NavAgentParams NavMeshAgent::Params() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    p.speed = speed;
    p.acceleration = acceleration;
    p.angularSpeed = angularSpeed;
    p.stoppingDistance = stoppingDistance;
    p.updateRotation = updateRotation;
    p.areaMask = Navigation::ToMeshMask(areaMask);
    return p;
}

// An agent switched on again keeps its id in the simulation and only has its current fields passed
// on; one the simulation does not know is added at the transform's position.
void NavMeshAgent::OnEnable() {
    WorldService<NavigationSystem>().Track(this, true);
    NavAgentSim& sim = WorldService<NavigationSystem>().agents();
    if (sim.Exists(id_)) {
        sim.SetParams(id_, Params());
        sim.SetEnabled(id_, true);
        return;
    }
    id_ = sim.Add(transform().position(), Params());
}

// The agent is switched off, not removed, so id_ still holds for the next OnEnable; OnDestroy does
// the removal.
void NavMeshAgent::OnDisable() {
    if (auto* s = FindWorldService<NavigationSystem>()) {
        s->Track(this, false);
        s->agents().SetEnabled(id_, false);
    }
}

void NavMeshAgent::OnDestroy() {
    // An agent never enabled was never added.
    if (!id_) return;
    if (auto* s = FindWorldService<NavigationSystem>()) s->agents().Remove(id_);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    return WorldService<NavigationSystem>().agents().SetDestination(id_, target);
}
Vector3 NavMeshAgent::destination() const { return WorldService<NavigationSystem>().agents().Destination(id_); }
Vector3 NavMeshAgent::desiredVelocity() const { return WorldService<NavigationSystem>().agents().DesiredVelocity(id_); }
Vector3 NavMeshAgent::velocity() const { return WorldService<NavigationSystem>().agents().Velocity(id_); }
float NavMeshAgent::remainingDistance() const {
    return WorldService<NavigationSystem>().agents().RemainingDistance(id_);
}
bool NavMeshAgent::pathPending() const { return WorldService<NavigationSystem>().agents().PathPending(id_); }
bool NavMeshAgent::hasPath() const { return WorldService<NavigationSystem>().agents().HasPath(id_); }
bool NavMeshAgent::isOnNavMesh() const { return WorldService<NavigationSystem>().agents().IsOnNavMesh(id_); }
// Follow moves the transform at once instead of at the next LateFrame; a failed warp leaves it
// where it was.
bool NavMeshAgent::Warp(const Vector3& position) {
    bool ok = WorldService<NavigationSystem>().agents().Warp(id_, position);
    if (ok) Follow();
    return ok;
}
void NavMeshAgent::ResetPath() { WorldService<NavigationSystem>().agents().ResetPath(id_); }

// For an enabled agent the simulation's position overwrites the transform's, so a position set on
// the transform by hand is lost at the next LateFrame; Warp is the way to move it.
void NavMeshAgent::Follow() {
    NavAgentSim& sim = WorldService<NavigationSystem>().agents();
    if (!sim.Exists(id_) || !sim.IsEnabled(id_)) return;
    transform().SetPosition(sim.Position(id_));
    if (updateRotation) {
        Vector3 facing = sim.Facing(id_);
        // A facing of almost no length gives no direction to look along, so the last rotation
        // stays.
        if (glm::length(facing) > 1e-4f) transform().SetRotation(math::LookRotation(facing));
    }
}

}  // namespace korveld
