/*
 * Keeps the list of loaded scenes and works through a queue of load and unload requests. LoadScene
 * and the two async calls just append a Pending; scenes change when ProcessPending reaches the
 * entry, front first. An async load has its file read and parsed on a worker, then Build creates
 * the scene, adds its roots and wakes them, and the operation's completed event fires last.
 * LoadNow reads and builds in one step. The survivor scene stands outside the list, so a Single
 * load leaves its objects alone.
 */
#include "engine/core/SceneManager.h"

#include "engine/base/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/World.h"

#include <algorithm>

namespace korveld {

using nlohmann::json;

// One queued request. An immediate load leaves file and parsed unset, since LoadNow resolves the
// name when its turn comes; an unload uses just the name and the operation.
struct SceneManager::Pending {
    enum class Kind { Load, Unload } kind = Kind::Load;
    std::string name;
    std::string file;  // resolved when the request is made
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> operation;  // null for an immediate load
    std::future<std::pair<bool, json>> parsed;  // file read and parse on a worker
    json document;                              // held here once parsed, until activation is allowed
};

SceneManager::SceneManager(World& world) : world_(world) {}

// Defined here, where Pending is complete, because destroying the queue deletes its entries.
SceneManager::~SceneManager() = default;

std::string SceneManager::SceneFile(const std::string& name, std::string& problem) const {
    return ConfinedAssetFile("scenes", name, ".json", problem);
}

// [SECTION] static facade

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    SceneManager& m = World::Current().scenes();
    auto p = std::make_unique<Pending>();
    p->name = name;
    p->mode = mode;
    m.pending_.push_back(std::move(p));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    SceneManager& m = World::Current().scenes();
    auto p = std::make_unique<Pending>();
    p->name = name;
    p->mode = mode;
    p->operation = std::make_shared<AsyncOperation>();
    std::string problem;
    p->file = m.SceneFile(name, problem);
    if (p->file.empty()) {
        // Refused names fail in the frame after the request, as unreadable files do.
        p->parsed = std::async(std::launch::deferred, [problem] { return std::make_pair(false, json(problem)); });
    } else {
        // The worker gets its own copy of the file name and touches no state of the manager.
        p->parsed = std::async(std::launch::async, [file = p->file] {
            json doc;
            std::string error;
            bool ok = ReadJsonFile(file, doc, error);
            // On failure the document carries the error text, which ProcessPending logs.
            if (!ok) doc = error;
            return std::make_pair(ok, std::move(doc));
        });
    }
    auto op = p->operation;
    m.pending_.push_back(std::move(p));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    SceneManager& m = World::Current().scenes();
    auto p = std::make_unique<Pending>();
    p->kind = Pending::Kind::Unload;
    p->name = name;
    p->operation = std::make_shared<AsyncOperation>();
    auto op = p->operation;
    m.pending_.push_back(std::move(p));
    return op;
}

Scene* SceneManager::GetActiveScene() { return World::Current().scenes().active_; }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    World::Current().scenes().active_ = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    // If several scenes share a name, the one added first is returned.
    for (auto& s : World::Current().scenes().scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(World::Current().scenes().scenes_.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& list = World::Current().scenes().scenes_;
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[index].get();
}

// [SECTION] instance side

Scene* SceneManager::CreateScene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->handle_ = nextHandle_++;
    scene->loaded_ = true;
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    if (!active_) active_ = raw;
    return raw;
}

// Created on first use and kept out of scenes_, so sceneCount, GetSceneAt and GetSceneByName do
// not see it.
Scene* SceneManager::SurvivorScene() {
    if (!survivors_) {
        survivors_ = std::make_unique<Scene>();
        survivors_->name_ = "KeepAcrossScenes";
        survivors_->handle_ = -1;
        survivors_->loaded_ = true;
    }
    return survivors_.get();
}

// Does not take the object out of a scene that already lists it; call RemoveRoot first when moving
// one.
void SceneManager::AddRoot(Scene& scene, GameObject& object) {
    object.scene_ = &scene;
    scene.roots_.push_back(&object);
}

void SceneManager::RemoveRoot(GameObject& object) {
    if (Scene* s = object.scene_) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    }
    object.scene_ = nullptr;
}

void SceneManager::Unload(Scene& scene) {
    // Walks a copy, so the loop holds even if destroying an object changes roots_. Roots go in
    // reverse order, the last added first.
    std::vector<GameObject*> roots = scene.roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) world_.DestroyNow(**it);
    scene.loaded_ = false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    // Compared before the erase, which frees the scene and leaves the reference dangling. If it
    // was the active one, the first remaining scene takes over.
    bool wasActive = active_ == &scene;
    scenes_.erase(it);
    if (wasActive) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void SceneManager::DestroyAll() {
    // Dropped requests never fire their completed event. Discarding one whose file is still being
    // read waits for the worker, as the future of std::async does when destroyed.
    pending_.clear();
    while (!scenes_.empty()) Unload(*scenes_.back());
    if (survivors_) {
        std::vector<GameObject*> roots = survivors_->roots_;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) world_.DestroyNow(**it);
    }
}

Scene* SceneManager::Build(const std::string& name, const std::string& path, const json& doc, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        while (!scenes_.empty()) Unload(*scenes_.back());
        active_ = nullptr;
    }
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->path_ = path;
    scene->handle_ = nextHandle_++;
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    // Set before the trees wake, so an Awake that instantiates without a parent during a Single
    // load puts its object in the new scene.
    if (mode == LoadSceneMode::Single || !active_) active_ = raw;
    // Built detached and woken together, so every object's references are set
    // before the first Awake runs.
    std::vector<GameObject*> roots = ObjectBuilder::BuildScene(doc, path);
    for (GameObject* root : roots) AddRoot(*raw, *root);
    // Marked loaded before waking, so an Awake may already pass this scene to SetActiveScene.
    raw->loaded_ = true;
    world_.ActivateBuiltTrees(roots);
    return raw;
}

Scene* SceneManager::LoadNow(const std::string& name, LoadSceneMode mode) {
    std::string error;
    std::string path = SceneFile(name, error);
    json doc;
    // Reading comes before Build, so a missing or malformed file leaves the present scenes
    // untouched even in Single mode.
    if (path.empty() || !ReadJsonFile(path, doc, error)) {
        Log::Error("scene \"" + PrintableName(name) + "\" not loaded: " + error);
        return nullptr;
    }
    return Build(name, path, doc, mode);
}

void SceneManager::ProcessPending() {
    // Requests queued by an Awake or a completed handler during this loop are handled in the same
    // pass, once those ahead of them are done.
    while (!pending_.empty()) {
        Pending& p = *pending_.front();
        if (p.kind == Pending::Kind::Unload) {
            Scene* scene = nullptr;
            // The search runs to the end, so among scenes of one name the last added is unloaded.
            for (auto& s : scenes_)
                if (s->name_ == p.name) scene = s.get();
            if (!scene) {
                Log::Error("scene \"" + p.name + "\" cannot be unloaded: it is not loaded");
                p.operation->failed_ = true;
            } else {
                Unload(*scene);
            }
            p.operation->progress_ = 1;
            p.operation->done_ = true;
            // The entry is erased before the handlers run, since they may queue requests and so
            // change pending_; this copy keeps the operation alive meanwhile.
            auto op = p.operation;
            pending_.erase(pending_.begin());
            op->completed.Invoke(*op);
            continue;
        }
        if (!p.operation) {  // immediate load requested last frame
            // Copied out first, because the erase destroys the entry p refers to.
            std::string name = p.name;
            LoadSceneMode mode = p.mode;
            pending_.erase(pending_.begin());
            LoadNow(name, mode);
            continue;
        }
        AsyncOperation& op = *p.operation;
        // get() leaves the future invalid, so a load held back by allowSceneActivation skips this
        // block on later passes and uses the stored document.
        if (p.parsed.valid()) {
            // The file is read on a worker from the request on; the frame after
            // the request waits for it if it is not there yet, so a load takes
            // the same number of frames in every run.
            auto [ok, doc] = p.parsed.get();
            if (!ok) {
                Log::Error("scene \"" + PrintableName(p.name) + "\" not loaded: " + doc.get<std::string>());
                op.failed_ = true;
                op.progress_ = 1;
                op.done_ = true;
                auto hold = p.operation;
                pending_.erase(pending_.begin());
                hold->completed.Invoke(*hold);
                continue;
            }
            p.document = std::move(doc);
            // Progress stays at 0.9 while activation is held back and reaches 1 after Build.
            op.progress_ = 0.9f;
        }
        // Later loads wait behind one whose activation is held back.
        if (!op.allowSceneActivation) return;
        std::string name = p.name;
        std::string file = p.file;
        LoadSceneMode mode = p.mode;
        auto hold = p.operation;
        json doc = std::move(p.document);
        // From here p dangles, so Build and the completion use just the copies taken above.
        pending_.erase(pending_.begin());
        Build(name, file, doc, mode);
        hold->progress_ = 1;
        hold->done_ = true;
        hold->completed.Invoke(*hold);
    }
}

// Visits parents before their children, scenes in list order and the survivor scene last. A false
// from visit ends the whole walk. The lists are walked in place, so visit must not add or remove
// scenes or roots.
void SceneManager::ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // Returning true goes on with the next sibling, so a destroyed object, or an inactive one
        // when those are excluded, is passed over with its whole subtree.
        if (o.destroyed()) return true;
        if (!includeInactive && !o.activeInHierarchy()) return true;
        if (!visit(o)) return false;
        for (Transform* child : o.transform().children())
            if (!walk(child->gameObject())) return false;
        return true;
    };
    for (auto& scene : scenes_)
        for (GameObject* root : scene->roots_)
            if (!walk(*root)) return;
    if (survivors_)
        for (GameObject* root : survivors_->roots_)
            if (!walk(*root)) return;
}

}  // namespace korveld
