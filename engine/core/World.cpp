#include "engine/core/World.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>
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

// A walk's view of an object's children or components, taken before any
// callback runs: Refs, so what a callback destroys reads as null. The handles
// sit on a stack shared by nested walks, so a walk allocates nothing once the
// stack has grown; read it by index, as a nested walk may move the stack.
template <class T>
class Snapshot {
public:
    explicit Snapshot(std::vector<Ref<T>>& stack) : stack_(stack), base_(stack.size()) {}
    ~Snapshot() { stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(base_), stack_.end()); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    void Take(T* item) {
        stack_.emplace_back(item);
        ++count_;
    }
    size_t size() const { return count_; }
    T* operator[](size_t i) const { return stack_[base_ + i].Get(); }

private:
    std::vector<Ref<T>>& stack_;
    size_t base_;
    size_t count_ = 0;
};

void TakeChildren(Snapshot<GameObject>& out, const GameObject& object) {
    for (Transform* child : object.transform().children()) out.Take(&child->gameObject());
}

void TakeComponents(Snapshot<Component>& out, const GameObject& object) {
    for (auto& c : object.components()) out.Take(c.get());
}

// Still under `parent`: a callback may have moved it elsewhere since the walk began.
bool ChildOf(const GameObject& child, const GameObject& parent) {
    return child.transform().parent() == &parent.transform();
}
}  // namespace

// Marks a lifecycle walk. While any runs, DestroyImmediate only switches the
// object off and queues it; DestroyAfterWalks deletes the queue once the
// outermost walk has ended. The depth is restored even when a hook throws
// something that is not a std::exception.
class World::Walk {
public:
    explicit Walk(World& world) : world_(world) { ++world_.walkDepth_; }
    ~Walk() { --world_.walkDepth_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    World& world_;
};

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
    // A window that times its drawing too opens the profile's frame itself.
    const bool ownsProfileFrame = !profile_.inFrame();
    if (ownsProfileFrame) profile_.BeginFrame();
    FrameProfile* profile = profile_.enabled() ? &profile_ : nullptr;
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

    {
        ProfileScope scripts(profile, ProfileSection::Scripts);
        RunStarts();  // Start comes before a new component's first FixedUpdate too
    }
    fixedAccumulator_ += c.deltaTime;
    // Guard against float dust making an extra step.
    while (c.fixedDeltaTime > 0 && fixedAccumulator_ >= c.fixedDeltaTime - 1e-9) {
        fixedAccumulator_ -= c.fixedDeltaTime;
        c.fixedTime += c.fixedDeltaTime;
        c.inFixedStep = true;
        {
            ProfileScope scripts(profile, ProfileSection::Scripts);
            RunList(fixedUpdaters_, &Component::FixedUpdate, true);
        }
        // By index: a system used for the first time inside a step joins the list.
        for (size_t i = 0; i < systems_.size(); ++i) {
            ProfileScope system(profile, systems_[i]->profileSection());
            systems_[i]->FixedStep(c.fixedDeltaTime);
        }
        c.inFixedStep = false;
        ProfileScope scripts(profile, ProfileSection::Scripts);
        scheduler_.ResumeFixedStep();
    }

    {
        ProfileScope scripts(profile, ProfileSection::Scripts);
        RunStarts();
        RunList(updaters_, &Component::Update, true);
        scheduler_.ResumeFrame();
        RunList(lateUpdaters_, &Component::LateUpdate, true);
    }
    for (size_t i = 0; i < systems_.size(); ++i) {
        ProfileScope system(profile, systems_[i]->profileSection());
        systems_[i]->LateFrame();
    }
    {
        ProfileScope scripts(profile, ProfileSection::Scripts);
        scheduler_.ResumeEndOfFrame();
    }
    FlushDestroyed();
    if (ownsProfileFrame) profile_.EndFrame();
}

void World::Step(double seconds) {
    int frames = static_cast<int>(seconds / frameStep_ + 0.5);
    StepFrames(frames);
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Frame(frameStep_);
}

void World::RunStarts() {
    // Start may enable further components; they start in this same round. A
    // Start that disables or destroys a component of the batch empties its
    // entry (DisableComponent), so the batch is a member, not a local copy.
    while (!pendingStart_.empty()) {
        starting_.clear();
        starting_.swap(pendingStart_);
        for (size_t i = 0; i < starting_.size(); ++i) {
            Component* c = starting_[i];
            if (!c || c->started_ || !c->live_) continue;
            c->started_ = true;
            if (c->hooks_ & kHookStart) Guarded(*c, "Start", [c] { c->Start(); });
        }
    }
    starting_.clear();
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
    {
        Walk walk(*this);
        scenes_->ForEachObject([this, paused](GameObject& o) {
            Snapshot<Component> comps(walkComponents_);
            TakeComponents(comps, o);
            for (size_t i = 0; i < comps.size(); ++i)
                if (Component* c = comps[i]; c && c->live_)
                    Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
            return true;
        });
    }
    DestroyAfterWalks();
}

void World::Quit() {
    {
        Walk walk(*this);
        scenes_->ForEachObject([this](GameObject& o) {
            Snapshot<Component> comps(walkComponents_);
            TakeComponents(comps, o);
            for (size_t i = 0; i < comps.size(); ++i)
                if (Component* c = comps[i]; c && c->live_)
                    Guarded(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
            return true;
        });
    }
    DestroyAfterWalks();
}

// [SECTION] objects and lifecycle

GameObject* World::NewObject(const std::string& name) {
    ++objectCount_;
    auto* object = new GameObject(name);
    object->transform_.changes_ = &changes_;
    return object;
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
    {
        Walk walk(*this);
        if (shouldBe)
            Activate(object);
        else
            Deactivate(object);
    }
    DestroyAfterWalks();
}

void World::WakeComponents(GameObject& object) {
    // Awake and OnEnable may add or destroy components.
    Snapshot<Component> comps(walkComponents_);
    TakeComponents(comps, object);
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (!c || c->destroyPending_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            if (c->hooks_ & kHookAwake) Guarded(*c, "Awake", [c] { c->Awake(); });
            if (!object.activeInHierarchy_) return;  // Awake deactivated or destroyed its own object
        }
        if (c->enabled_ && !c->destroyPending_ && comps[i]) EnableComponent(*c);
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
    {
        Walk walk(*this);
        // Parents come before their children in `order`. An object destroyed
        // before its turn does not wake, nor does anything under it, as in Activate.
        std::vector<const GameObject*> passedBy;
        for (auto& ref : order) {
            GameObject* o = ref.Get();
            if (!o || !o->activeInHierarchy_) continue;
            const Transform* parent = o->transform_.parent();
            if (o->destroyPending_ ||
                (parent && std::find(passedBy.begin(), passedBy.end(), &parent->gameObject()) != passedBy.end())) {
                passedBy.push_back(o);
                continue;
            }
            WakeComponents(*o);
        }
    }
    DestroyAfterWalks();
}

void World::Activate(GameObject& object) {
    object.activeInHierarchy_ = true;
    WakeComponents(object);
    if (!object.activeInHierarchy_) return;
    Snapshot<GameObject> children(walkObjects_);
    TakeChildren(children, object);
    for (size_t i = 0; i < children.size(); ++i) {
        if (!object.activeInHierarchy_) return;
        GameObject* g = children[i];
        if (g && g->activeSelf_ && !g->destroyPending_ && !g->activeInHierarchy_ && ChildOf(*g, object)) Activate(*g);
    }
}

void World::Deactivate(GameObject& object) {
    {
        Snapshot<GameObject> children(walkObjects_);
        TakeChildren(children, object);
        for (size_t i = children.size(); i-- > 0;) {
            GameObject* g = children[i];
            if (g && g->activeInHierarchy_ && ChildOf(*g, object)) Deactivate(*g);
        }
    }
    object.activeInHierarchy_ = false;
    Snapshot<Component> comps(walkComponents_);
    TakeComponents(comps, object);
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (!c) continue;
        if (c->HostsSequences()) c->StopAllSequences();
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
    for (Component*& p : starting_)
        if (p == &c) p = nullptr;
    if (c.hooks_ & kHookOnDisable) Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

void World::ComponentAttached(Component& c) {
    GameObject& o = c.gameObject();
    if (!o.activeInHierarchy_) return;
    {
        Walk walk(*this);  // an Awake that destroys the object at once: deleted after this component is settled
        c.awoken_ = true;
        if (c.hooks_ & kHookAwake) Guarded(c, "Awake", [&c] { c.Awake(); });
        if (c.enabled_ && o.activeInHierarchy_ && !c.destroyPending_) EnableComponent(c);
    }
    DestroyAfterWalks();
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
    while (!destroyComponents_.empty() || !destroyObjects_.empty() || !destroyAfterWalk_.empty()) {
        flushingComponents_.clear();
        flushingComponents_.swap(destroyComponents_);
        {
            Walk walk(*this);
            for (size_t i = 0; i < flushingComponents_.size(); ++i) {
                Component* c = flushingComponents_[i];
                if (!c) continue;
                GameObject& owner = c->gameObject();
                if (owner.destroyPending_) continue;  // goes with its object below
                if (c->HostsSequences()) c->StopAllSequences();
                if (c->live_) DisableComponent(*c);
                if (c->awoken_ && (c->hooks_ & kHookOnDestroy)) Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
                for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->OnComponentDestroyed(*c);
                flushingComponents_[i] = nullptr;  // freed below; nothing may read it again
                auto& list = owner.components_;    // alive: deletions wait for the walk's end
                for (auto it = list.begin(); it != list.end(); ++it)
                    if (it->get() == c) {
                        list.erase(it);  // releases the component and its life token
                        break;
                    }
            }
        }
        flushingComponents_.clear();
        DestroyAfterWalks();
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
    if (walkDepth_ > 0) {
        // Switched off now, so the walk passes it by; deleted when the walk ends.
        object.destroyPending_ = true;
        if (object.activeInHierarchy_) Deactivate(object);
        destroyAfterWalk_.emplace_back(&object);
        return;
    }
    {
        Walk walk(*this);
        object.destroyPending_ = true;
        if (object.activeInHierarchy_) Deactivate(object);
        Delete(object);
    }
    DestroyAfterWalks();
}

void World::DeleteQueuedByWalks() {
    while (!destroyAfterWalk_.empty()) {
        std::vector<Ref<GameObject>> batch;
        batch.swap(destroyAfterWalk_);
        for (auto& ref : batch)
            if (GameObject* o = ref.Get()) DestroyNow(*o);  // empty when it went with a parent
    }
}

void World::Delete(GameObject& object) {
    // Children first, then the object's components, then the object itself.
    {
        Snapshot<GameObject> children(walkObjects_);
        TakeChildren(children, object);
        for (size_t i = children.size(); i-- > 0;) {
            GameObject* g = children[i];
            if (!g || !ChildOf(*g, object)) continue;
            g->destroyPending_ = true;
            Delete(*g);
        }
    }
    Snapshot<Component> comps(walkComponents_);
    TakeComponents(comps, object);
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (!c) continue;
        if (c->HostsSequences()) c->StopAllSequences();
        if (c->live_) DisableComponent(*c);
        if (c->awoken_ && (c->hooks_ & kHookOnDestroy)) Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
        for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->OnComponentDestroyed(*c);
        c->destroyPending_ = true;
    }
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->OnObjectDestroyed(object);
    changes_.Forget(object.transform_);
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
