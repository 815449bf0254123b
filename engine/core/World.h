// The world: everything one run of the engine owns: clocks, scheduler, scenes,
// objects, store, main-thread queue and engine systems (physics, audio, ...).
// One world is current at a time; the static facades (Time, Random,
// SceneManager, Resources, GameObject::Find) read it.
//
// Frame order (World::Frame):
//   1. clocks advance; the main-thread queue is drained
//   2. pending scene loads and async activations
//   3. fixed steps while enough scaled time has gathered: FixedUpdate, systems'
//      FixedStep (physics and its trigger/collision events), FixedStep waits
//   4. Start of components enabled since the last frame, then Update
//   5. sequences: next-frame, scaled and real timed waits, Until conditions
//   6. LateUpdate, then systems' LateFrame
//   7. EndOfFrame waits
//   8. deferred destruction
// Activation: Awake then OnEnable per component, parents before children;
// deactivation runs OnDisable children first.
// Walks (activation, waking, deactivation, deletion) go over handles taken
// before their callbacks run, so a callback may change the tree. An object
// destroyed at once (DestroyImmediate) from inside a walk is switched off at
// once and deleted when the outermost walk ends. An object whose destruction
// is pending, or one under it, takes no new components (AddComponent returns
// null and logs an error).
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/sequence/Scheduler.h"
#include "engine/store/KeyValueStore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace korveld {

class ActionQueue;
class GameObject;
class Component;
class SceneManager;
struct Prefab;

// An engine service stepped with the frame (physics, audio, ...).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void FixedStep(double /*dt*/) {}
    virtual void LateFrame() {}
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void OnComponentDestroyed(Component&) {}
};

struct WorldOptions {
    double frameStep = 1.0 / 60.0;   // headless frame length, seconds
    uint32_t randomState = 1;        // where the random source starts
    std::string assetsRoot;          // empty: KORVELD_ASSETS, else the source tree's assets/
    std::unique_ptr<KeyValueStore> store;  // empty: a memory store
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // One frame of the given real length.
    void Frame(double realDelta);
    // Frames of frameStep until `seconds` of real time have passed.
    void Step(double seconds);
    void StepFrames(int frames);
    // Pause and quit notifications to every live component.
    void SetApplicationPaused(bool paused);
    void Quit();

    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    KeyValueStore& store() { return *store_; }
    void SetStore(std::unique_ptr<KeyValueStore> store);
    std::shared_ptr<ActionQueue> Actions() const { return actions_; }
    std::mt19937& random() { return random_; }
    const std::string& assetsRoot() const { return assetsRoot_; }
    double frameStep() const { return frameStep_; }
    // Parsed resource files by path, for the world's lifetime.
    std::map<std::string, std::shared_ptr<const Prefab>>& prefabCache() { return prefabCache_; }

    template <class S>
    S* System() {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }
    template <class S>
    S& AddSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }

    // ---- engine internals (GameObject, Component, SceneManager) ----
    GameObject* NewObject(const std::string& name);
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    // At once, or, inside a lifecycle walk, switched off at once and deleted when the walk ends.
    void DestroyNow(GameObject& object);
    // Runs the lifecycle for an object whose active-in-hierarchy state may have changed.
    void RefreshActivation(GameObject& object);
    // For a tree just built from a file: every object switched on counts as
    // active before the first Awake runs, as code in Awake expects of its
    // scene, then components wake parents first.
    void ActivateBuiltTree(GameObject& root) { ActivateBuiltTrees({&root}); }
    void ActivateBuiltTrees(const std::vector<GameObject*>& roots);
    void ComponentAttached(Component& component);
    void ComponentEnabledChanged(Component& component);
    void FlushDestroyed();
    size_t ObjectCount() const { return objectCount_; }

private:
    class Walk;
    // Deletes what DestroyImmediate queued during walks, once none runs.
    void DestroyAfterWalks() {
        if (walkDepth_ == 0 && !destroyAfterWalk_.empty()) DeleteQueuedByWalks();
    }
    void DeleteQueuedByWalks();
    void Activate(GameObject& object);
    void WakeComponents(GameObject& object);
    void Deactivate(GameObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RunStarts();
    void RunList(std::vector<Component*>& list, void (Component::*hook)(), bool needsStart);
    void Compact(std::vector<Component*>& list, int32_t Component::*slot);
    void Delete(GameObject& object);

    Clock clock_;
    double frameStep_;
    double fixedAccumulator_ = 0;
    std::string assetsRoot_;
    Scheduler scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<KeyValueStore> store_;
    std::shared_ptr<ActionQueue> actions_;
    std::mt19937 random_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::map<std::string, std::shared_ptr<const Prefab>> prefabCache_;

    size_t objectCount_ = 0;
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
    bool updatersDirty_ = false;
    std::vector<Component*> pendingStart_, starting_;  // waiting for Start; the batch RunStarts is in
    std::vector<GameObject*> destroyObjects_, flushing_;
    std::vector<Component*> destroyComponents_, flushingComponents_;
    int walkDepth_ = 0;                              // lifecycle walks under way, nested
    std::vector<Ref<GameObject>> destroyAfterWalk_;  // DestroyImmediate asked for during a walk
    std::vector<Ref<GameObject>> walkObjects_;       // the walks' snapshots of children, nested
    std::vector<Ref<Component>> walkComponents_;     // and of components
    World* previous_ = nullptr;
};

}  // namespace korveld
