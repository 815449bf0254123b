// Scenes and the scene manager. A scene is a named set of root objects, loaded
// from assets/scenes/<name>.json. Loads are single (the other scenes are
// unloaded, objects marked to survive are kept) or additive, and immediate or
// asynchronous with activation held back: an asynchronous load reads and
// parses its file on a worker thread, reaches progress 0.9 in the next frame
// (waiting for the worker then, so every run takes the same frames), holds
// there until activation is allowed, then builds the scene and reports done.
// A scene name that leads outside assets/ ("..", absolute, a NUL, a link) is
// refused like a missing file: one error, and the load fails (AssetPath.h).
#pragma once

#include "engine/base/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace korveld {

class Scene {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class World;
    std::string name_, path_;
    int handle_ = 0;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
};

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // False holds a finished load at progress 0.9 until set to true.
    bool allowSceneActivation = true;
    bool failed() const { return failed_; }
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Static facade over the current world's manager.
    // A load requested here takes place at the start of the next frame, so the
    // caller's frame finishes on the scene it began with.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);

    // Instance side, for the world and tests.
    Scene* Active() const { return active_; }
    Scene* CreateScene(const std::string& name);
    Scene* SurvivorScene();  // where objects marked to survive scene changes live
    const std::vector<std::unique_ptr<Scene>>& loaded() const { return scenes_; }
    // Builds a scene now from its file (tests, the first scene of a run).
    Scene* LoadNow(const std::string& name, LoadSceneMode mode);
    void Unload(Scene& scene);
    void ProcessPending();  // called once a frame by the world
    void DestroyAll();

    // Every active object of the loaded scenes, depth first in child order.
    void ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive = false) const;

    void AddRoot(Scene& scene, GameObject& object);
    void RemoveRoot(GameObject& object);

private:
    struct Pending;
    // The scene's file, links followed; empty with the reason when the name is refused.
    std::string SceneFile(const std::string& name, std::string& problem) const;
    Scene* Build(const std::string& name, const std::string& path, const nlohmann::json& document, LoadSceneMode mode);

    World& world_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> survivors_;
    Scene* active_ = nullptr;
    int nextHandle_ = 1;
    std::vector<std::unique_ptr<Pending>> pending_;
};

template <class T>
T* FindObjectOfType() {
    T* found = nullptr;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        found = o.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        for (T* t : o.GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

}  // namespace korveld
