#include "engine/core/World.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/store/KeyValueStore.h"

#include <cstdlib>
#include <exception>
#include <functional>

namespace korveld {
namespace {
World* current = nullptr;

std::string DefaultAssetsRoot() {
    if (const char* env = std::getenv("KORVELD_ASSETS"); env && *env) return env;
#ifdef KORVELD_SOURCE_DIR
    return std::string(KORVELD_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}

// A hook that throws must not take the frame down with it.
template <class F>
void Guarded(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of \"" + c.gameObject().name + "\" (" + c.TypeName() +
                   ") failed: " + e.what());
    }
}
}  // namespace

World::World(WorldOptions options)
    : frameStep_(options.frameStep > 0 ? options.frameStep : 1.0 / 60.0),
      assetsRoot_(options.assetsRoot.empty() ? DefaultAssetsRoot() : options.assetsRoot),
      store_(options.store ? std::move(options.store) : MakeMemoryStore()),
      actions_(std::make_shared<ActionQueue>()),
      random_(options.randomState) {
    previous_ = current;
    current = this;
    MainThreadDispatcher::SetQueue(actions_);
    scenes_ = std::make_unique<SceneManager>(*this);
}

World::~World() {
    scenes_->DestroyAll();
    FlushDestroyed();
    systems_.clear();
    services_.Clear();
    scenes_.reset();
    current = previous_;
    MainThreadDispatcher::SetQueue(current ? current->actions_ : nullptr);
}

World& World::Current() {
    if (!current) {
        Log::Error("no world exists: create a World before using the engine");
        std::abort();
    }
    return *current;
}

World* World::CurrentOrNull() { return current; }

void World::SetStore(std::unique_ptr<KeyValueStore> store) {
    if (store) store_ = std::move(store);
}

// [SECTION] frame loop

void World::Frame(double realDelta) {
    Clock& c = clock_;
    c.unscaledDeltaTime = realDelta;
    c.unscaledTime += realDelta;
    c.realtimeSinceStartup += realDelta;
    c.deltaTime = std::min(realDelta, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    ++c.frameCount;
    scheduler_.SetClock(c.time, c.realtimeSinceStartup);

    actions_->Drain();
    scenes_->ProcessPending();

    RunStarts();  // Start comes before a new component's first FixedUpdate too
    fixedAccumulator_ += c.deltaTime;
    // Guard against float dust making an extra step.
    while (c.fixedDeltaTime > 0 && fixedAccumulator_ >= c.fixedDeltaTime - 1e-9) {
        fixedAccumulator_ -= c.fixedDeltaTime;
        c.fixedTime += c.fixedDeltaTime;
        c.inFixedStep = true;
        RunList(fixedUpdaters_, &Component::FixedUpdate, true);
        // By index: a system used for the first time inside a step joins the list.
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(c.fixedDeltaTime);
        c.inFixedStep = false;
        scheduler_.ResumeFixedStep();
    }

    RunStarts();
    RunList(updaters_, &Component::Update, true);
    scheduler_.ResumeFrame();
    RunList(lateUpdaters_, &Component::LateUpdate, true);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame();
    scheduler_.ResumeEndOfFrame();
    FlushDestroyed();
}

void World::Step(double seconds) {
    int frames = static_cast<int>(seconds / frameStep_ + 0.5);
    StepFrames(frames);
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Frame(frameStep_);
}

void World::RunStarts() {
    // Start may enable further components; they start in this same round.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            if (!c || c->started_ || !c->live_) continue;
            c->started_ = true;
            if (c->hooks_ & kHookStart) Guarded(*c, "Start", [c] { c->Start(); });
        }
    }
}

void World::RunList(std::vector<Component*>& list, void (Component::*hook)(), bool needsStart) {
    // Components added during the loop wait for the next frame; removed ones are
    // left as empty slots and compacted once the frame's loops are done.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || (needsStart && !c->started_)) continue;
        try {
            (c->*hook)();
        } catch (const std::exception& e) {
            Log::Error("frame hook of \"" + c->gameObject().name + "\" (" + c->TypeName() + ") failed: " + e.what());
        }
    }
}

void World::Compact(std::vector<Component*>& list, int32_t Component::*slot) {
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[out] = list[i];
        list[out]->*slot = static_cast<int32_t>(out);
        ++out;
    }
    list.resize(out);
}

void World::SetApplicationPaused(bool paused) {
    scenes_->ForEachObject([paused](GameObject& o) {
        for (auto& c : o.components())
            if (c->live_) Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        return true;
    });
}

void World::Quit() {
    scenes_->ForEachObject([](GameObject& o) {
        for (auto& c : o.components())
            if (c->live_) Guarded(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
        return true;
    });
}

// [SECTION] objects and lifecycle

GameObject* World::NewObject(const std::string& name) {
    ++objectCount_;
    return new GameObject(name);
}

static bool ParentActive(const GameObject& o) {
    const Transform* p = o.transform().parent();
    if (p) return p->gameObject().activeInHierarchy();
    const Scene* s = o.scene();
    return s && s->isLoaded();
}

void World::RefreshActivation(GameObject& object) {
    bool shouldBe = object.activeSelf_ && !object.destroyPending_ && ParentActive(object);
    if (shouldBe == object.activeInHierarchy_) return;
    if (shouldBe)
        Activate(object);
    else
        Deactivate(object);
}

void World::WakeComponents(GameObject& object) {
    // Iterate over references: Awake and OnEnable may add or destroy components.
    std::vector<Ref<Component>> comps;
    for (auto& c : object.components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c || c->destroyPending_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            if (c->hooks_ & kHookAwake) Guarded(*c, "Awake", [c] { c->Awake(); });
            if (!object.activeInHierarchy_) return;  // Awake deactivated its own object
        }
        if (c->enabled_ && !c->destroyPending_ && ref) EnableComponent(*c);
        if (!object.activeInHierarchy_) return;
    }
}

void World::ActivateBuiltTrees(const std::vector<GameObject*>& roots) {
    std::vector<Ref<GameObject>> order;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        if (!o.activeSelf_ || o.destroyPending_) return;
        o.activeInHierarchy_ = true;
        order.emplace_back(&o);
        for (Transform* child : o.transform_.children()) mark(child->gameObject());
    };
    for (GameObject* root : roots)
        if (root && !root->activeInHierarchy_ && root->activeSelf_ && !root->destroyPending_ && ParentActive(*root))
            mark(*root);
    for (auto& ref : order) {
        GameObject* o = ref.Get();
        if (o && o->activeInHierarchy_ && !o->destroyPending_) WakeComponents(*o);
    }
}

void World::Activate(GameObject& object) {
    object.activeInHierarchy_ = true;
    WakeComponents(object);
    if (!object.activeInHierarchy_) return;
    std::vector<Transform*> children = object.transform_.children();
    for (Transform* child : children) {
        GameObject& g = child->gameObject();
        if (g.activeSelf_ && !g.destroyPending_ && !g.activeInHierarchy_ && object.activeInHierarchy_) Activate(g);
    }
}

void World::Deactivate(GameObject& object) {
    std::vector<Transform*> children = object.transform_.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject& g = (*it)->gameObject();
        if (g.activeInHierarchy_) Deactivate(g);
    }
    object.activeInHierarchy_ = false;
    std::vector<Component*> comps;
    for (auto& c : object.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        scheduler_.StopAllOf(*c);
        c->invokes_.clear();
        if (c->live_) DisableComponent(*c);
    }
}

void World::EnableComponent(Component& c) {
    if (c.live_) return;
    c.live_ = true;
    auto add = [](std::vector<Component*>& list, int32_t& slot, Component* comp) {
        slot = static_cast<int32_t>(list.size());
        list.push_back(comp);
    };
    if (c.hooks_ & kHookUpdate) add(updaters_, c.updateSlot_, &c);
    if (c.hooks_ & kHookLateUpdate) add(lateUpdaters_, c.lateSlot_, &c);
    if (c.hooks_ & kHookFixedUpdate) add(fixedUpdaters_, c.fixedSlot_, &c);
    if (!c.started_) pendingStart_.push_back(&c);
    if (c.hooks_ & kHookOnEnable) Guarded(c, "OnEnable", [&c] { c.OnEnable(); });
}

void World::DisableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    auto remove = [this](std::vector<Component*>& list, int32_t& slot) {
        if (slot >= 0 && slot < static_cast<int32_t>(list.size())) list[slot] = nullptr;
        slot = -1;
        updatersDirty_ = true;
    };
    remove(updaters_, c.updateSlot_);
    remove(lateUpdaters_, c.lateSlot_);
    remove(fixedUpdaters_, c.fixedSlot_);
    for (Component*& p : pendingStart_)
        if (p == &c) p = nullptr;
    if (c.hooks_ & kHookOnDisable) Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

void World::ComponentAttached(Component& c) {
    GameObject& o = c.gameObject();
    if (!o.activeInHierarchy_) return;
    c.awoken_ = true;
    if (c.hooks_ & kHookAwake) Guarded(c, "Awake", [&c] { c.Awake(); });
    if (c.enabled_ && o.activeInHierarchy_ && !c.destroyPending_) EnableComponent(c);
}

void World::ComponentEnabledChanged(Component& c) {
    if (c.destroyPending_ || !c.gameObject().activeInHierarchy_) return;
    if (c.enabled_)
        EnableComponent(c);
    else
        DisableComponent(c);
}

void World::RequestDestroy(GameObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyObjects_.push_back(&object);
}

void World::RequestDestroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    destroyComponents_.push_back(&component);
}

void World::FlushDestroyed() {
    // Destruction may request more (OnDestroy destroying others): loop until settled.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        flushingComponents_.clear();
        flushingComponents_.swap(destroyComponents_);
        for (size_t i = 0; i < flushingComponents_.size(); ++i) {
            Component* c = flushingComponents_[i];
            if (!c) continue;
            GameObject& owner = c->gameObject();
            if (owner.destroyPending_) continue;  // goes with its object below
            scheduler_.StopAllOf(*c);
            if (c->live_) DisableComponent(*c);
            if (c->awoken_ && (c->hooks_ & kHookOnDestroy)) Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
            for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->OnComponentDestroyed(*c);
            flushingComponents_[i] = nullptr;  // freed below; nothing may read it again
            auto& list = owner.components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);  // releases the component and its life token
                    break;
                }
        }
        flushingComponents_.clear();
        flushing_.clear();
        flushing_.swap(destroyObjects_);
        for (size_t i = 0; i < flushing_.size(); ++i)
            if (GameObject* o = flushing_[i]) DestroyNow(*o);
        flushing_.clear();
    }
    if (updatersDirty_) {
        Compact(updaters_, &Component::updateSlot_);
        Compact(lateUpdaters_, &Component::lateSlot_);
        Compact(fixedUpdaters_, &Component::fixedSlot_);
        size_t out = 0;
        for (Component* c : pendingStart_)
            if (c) pendingStart_[out++] = c;
        pendingStart_.resize(out);
        updatersDirty_ = false;
    }
}

void World::DestroyNow(GameObject& object) {
    object.destroyPending_ = true;
    if (object.activeInHierarchy_) Deactivate(object);
    Delete(object);
}

void World::Delete(GameObject& object) {
    // Children first, then the object's components, then the object itself.
    std::vector<Transform*> children = object.transform_.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject& g = (*it)->gameObject();
        g.destroyPending_ = true;
        Delete(g);
    }
    for (auto& c : object.components_) {
        scheduler_.StopAllOf(*c);
        if (c->live_) DisableComponent(*c);
        if (c->awoken_ && (c->hooks_ & kHookOnDestroy)) Guarded(*c, "OnDestroy", [&c] { c->OnDestroy(); });
        for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->OnComponentDestroyed(*c);
        c->destroyPending_ = true;
    }
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->OnObjectDestroyed(object);
    if (Transform* parent = object.transform_.parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform_), siblings.end());
        object.transform_.parent_ = nullptr;
    } else {
        scenes_->RemoveRoot(object);
    }
    // Queued destructions of this object or its components must not be visited again.
    for (GameObject*& queued : destroyObjects_)
        if (queued == &object) queued = nullptr;
    for (GameObject*& queued : flushing_)
        if (queued == &object) queued = nullptr;
    for (auto* list : {&destroyComponents_, &flushingComponents_})
        for (Component*& queued : *list)
            if (queued && queued->owner_ == &object) queued = nullptr;
    --objectCount_;
    delete &object;
}

}  // namespace korveld
