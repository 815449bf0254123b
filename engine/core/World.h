// The world: everything one run of the engine owns: clocks, scheduler, scenes,
// objects, store, main-thread queue and its services (physics, audio, input,
// caches, SDK stand-ins, ...). One world is current at a time; the static
// facades (Time, Random, Screen, Input, SceneManager, Resources,
// GameObject::Find) read it. Two worlds never share mutable state.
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

#include "engine/base/FrameProfile.h"
#include "engine/base/Ref.h"
#include "engine/base/ServiceTable.h"
#include "engine/core/Time.h"
#include "engine/core/TransformChanges.h"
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

// A service stepped with the frame (physics, audio, navigation, ...), in the
// order the services were made.
class WorldSystem : public Service {
public:
    // Where the frame profile counts this system's FixedStep and LateFrame.
    virtual ProfileSection profileSection() const { return ProfileSection::Other; }
    virtual void FixedStep(double /*dt*/) {}
    virtual void LateFrame() {}
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void OnComponentDestroyed(Component&) {}
};

struct WorldOptions {
    double frameStep = 1.0 / 60.0;         // headless frame length, seconds
    uint32_t randomState = 1;              // where the random source starts
    std::string assetsRoot;                // empty: KORVELD_ASSETS, else the source tree's assets/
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
    // Frame time by engine system; off until enabled (korveld-sim --profile, the window's F1).
    FrameProfile& profile() { return profile_; }
    // The current world's profile when it is on, else null: for ProfileScope.
    static FrameProfile* ActiveProfile() {
        World* w = CurrentOrNull();
        return w && w->profile_.enabled() ? &w->profile_ : nullptr;
    }
    // Transforms changed since each watcher last looked (physics visits only what moved).
    TransformChanges& transformChanges() { return changes_; }
    // Parsed resource files by path, for the world's lifetime.
    std::map<std::string, std::shared_ptr<const Prefab>>& prefabCache() { return prefabCache_; }

    // The world's service of type S, made on first use; null from FindService
    // when it was never made.
    template <class S>
    S& Service() {
        if (S* s = services_.Find<S>()) return *s;
        return AddService(std::make_unique<S>());
    }
    template <class S>
    S* FindService() const {
        return services_.Find<S>();
    }
    // A service made elsewhere (a configured stand-in); a second one of the
    // same type is refused and the first returned.
    template <class S>
    S& AddService(std::unique_ptr<S> service) {
        if (S* s = services_.Find<S>()) return *s;
        S& ref = services_.Add(std::move(service));
        if constexpr (std::is_base_of_v<WorldSystem, S>) systems_.push_back(&ref);
        return ref;
    }

    // [SECTION] engine internals (GameObject, Component, SceneManager)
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
    ServiceTable services_;
    std::vector<WorldSystem*> systems_;  // the stepped subset of services_, in making order
    std::map<std::string, std::shared_ptr<const Prefab>> prefabCache_;
    TransformChanges changes_;
    FrameProfile profile_;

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

// The current world's service of type S, made on first use.
template <class S>
S& WorldService() {
    return World::Current().Service<S>();
}
// The current world's service of type S; null when there is no world or the
// service was never made (teardown paths that must not make one).
template <class S>
S* FindWorldService() {
    World* world = World::CurrentOrNull();
    return world ? world->FindService<S>() : nullptr;
}

}  // namespace korveld
