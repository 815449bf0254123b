// The navigation mesh of the current world, as scene components see it: a
// surface that bakes the walkable geometry marked under it, the marks
// themselves, agents that walk the mesh, and the static queries game code
// calls (paths, nearest points, triangles).
//
// Area numbers here follow the scene convention: area 0 is walkable ground,
// area 1 not walkable, 2 and up are further kinds; bit n of an area mask
// selects area n, so the mask 1 means walkable ground only. The mesh below
// numbers the same areas one higher (it reserves 0 for "nothing").
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgentSim.h"
#include "engine/nav/NavMesh.h"

#include <optional>

namespace korveld {

class NavMeshAgent;
class NavMeshObstacle;

// Agents far from the object tagged "Player" are stepped at the far rate
// (see NavDetailSettings); without such an object every agent is near.
class NavigationSystem : public WorldSystem {
public:
    NavigationSystem();
    NavMesh& mesh() { return mesh_; }
    NavAgentSim& agents() { return agents_; }
    ProfileSection profileSection() const override { return ProfileSection::Navigation; }
    void LateFrame() override;
    void Track(NavMeshAgent* agent, bool live);
    void Track(NavMeshObstacle* obstacle, bool live);

private:
    void FollowPlayer();
    NavMesh mesh_;
    NavAgentSim agents_;
    Ref<GameObject> player_;
    double lookedForPlayer_ = -1.0;  // unscaled game time of the last search, seconds
    std::vector<NavMeshAgent*> live_;
    std::vector<NavMeshObstacle*> obstacles_;
};

class Navigation {
public:
    static uint32_t ToMeshMask(int32_t areaMask);
    static int ToSceneArea(int meshArea) { return meshArea - 1; }
    static int ToMeshArea(int sceneArea) { return sceneArea + 1; }

    // True when a path (complete or partial) was found.
    static bool CalculatePath(const Vector3& start, const Vector3& end, int32_t areaMask, NavPath& path);
    static std::optional<NavSampleHit> SamplePosition(const Vector3& point, float maxDistance, int32_t areaMask);
    // The mesh's triangles, with scene area numbers.
    static NavTriangulation CalculateTriangulation();
};

// Marks the object's box (a unit cube through its transform) as geometry of
// the given area for the surface above it.
class NavMeshArea : public Component {
public:
    int area = 0;
    static void Describe(ComponentType<NavMeshArea>& t) { t.Field("area", &NavMeshArea::area); }
};

// Bakes the marked geometry below it when enabled (or when asked), or loads
// the mesh baked from it offline: with bakedMesh set, the file
// assets/scenes/<bakedMesh>.navmesh is loaded when it was baked from the same
// geometry and settings, and otherwise (missing, out of date, unreadable) the
// mesh is baked at start with one warning naming the file.
class NavMeshSurface : public Component {
public:
    bool bakeOnEnable = true;
    float cellSize = 0.5f;     // metres; roads need no finer grid
    float agentRadius = 0.6f;  // metres kept from edges
    std::string bakedMesh;     // name of the baked file under assets/scenes, no extension; empty: always bake
    void OnEnable() override;
    // The mesh goes with the surface that baked it.
    void OnDisable() override;
    bool BuildNavMesh();
    // What the mesh is baked from: the marked boxes below, and the settings.
    // False (with an error logged) when nothing below is marked.
    bool CollectBakeInput(NavMeshBuildInput& input, NavMeshBuildSettings& settings) const;
    // The file bakedMesh names; empty (with the reason in `problem`) when unset or refused.
    std::string BakedMeshFile(std::string& problem) const;
    // Bakes and writes the file bakedMesh names (the offline bake); false with the reason in `error`.
    bool BakeToFile(std::string& error);
    static void Describe(ComponentType<NavMeshSurface>& t) {
        t.Field("bakeOnEnable", &NavMeshSurface::bakeOnEnable)
            .Field("cellSize", &NavMeshSurface::cellSize)
            .Field("agentRadius", &NavMeshSurface::agentRadius)
            .Field("bakedMesh", &NavMeshSurface::bakedMesh)
            .Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
    }

private:
    uint32_t bakedGeneration_ = 0;
};

// A box carved out of the navigation mesh while enabled (a roadblock, a
// parked trailer): the tiles under it are rebuilt on a worker thread and
// swapped in a frame or two later, the rest of the mesh untouched. Moved,
// turned, scaled or resized, it is carved again at the end of the frame.
class NavMeshObstacle : public Component {
public:
    Vector3 size{1.0f, 1.0f, 1.0f};  // box edges before the transform's scale, metres
    Vector3 center{0.0f};            // in the object's local space
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(ComponentType<NavMeshObstacle>& t) {
        t.Field("size", &NavMeshObstacle::size).Field("center", &NavMeshObstacle::center);
    }

private:
    friend class NavigationSystem;
    void Carve();  // again, where it stands now
    int id_ = 0;
    uint32_t meshGeneration_ = 0;
    Vector3 carvedPosition_{0.0f};
    Quaternion carvedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 carvedScale_{1.0f}, carvedSize_{1.0f}, carvedCenter_{0.0f};
    bool Moved() const;  // since it was carved: pose, scale, size or centre
};

// A walker of the mesh. Its transform follows the agent after every frame.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    bool updateRotation = true;
    int32_t areaMask = -1;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool SetDestination(const Vector3& target);
    Vector3 destination() const;
    Vector3 desiredVelocity() const;
    Vector3 velocity() const;
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const;
    bool isOnNavMesh() const;
    bool Warp(const Vector3& position);
    void ResetPath();
    // Called by the system after the agents moved.
    void Follow();

    static void Describe(ComponentType<NavMeshAgent>& t);

private:
    NavAgentParams Params() const;
    NavAgentId id_;
};

}  // namespace korveld
