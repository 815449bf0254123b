/*
 * Turns a resource name into a parsed file, and a parsed file into objects in the world.
 * LoadPrefab checks the name, reads the JSON and keeps it in the world's cache; Load and both
 * forms of Instantiate end in Place, which builds the tree, poses it and then attaches it to a
 * parent or to a scene.
 */
#include "engine/core/Resources.h"

#include "engine/base/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

#include <filesystem>
#include <functional>

namespace korveld {

std::string Resources::FileOf(const std::string& path) {
    return World::Current().assetsRoot() + "/resources/" + path + ".json";
}

bool Resources::Exists(const std::string& path) {
    std::string problem;
    const std::string file = ConfinedAssetFile("resources", path, ".json", problem);
    // With an error code passed in, the file query reports trouble as false instead of throwing.
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

PrefabRef Resources::LoadPrefab(const std::string& path) {
    auto& cache = World::Current().prefabCache();
    // Entries get here only after passing the path and format checks below, so a hit can skip
    // them.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string problem;
    std::string file = ConfinedAssetFile("resources", path, ".json", problem);
    if (file.empty()) {
        Log::Error("resource \"" + PrintableName(path) + "\" refused: " + problem);
        return nullptr;
    }
    auto prefab = std::make_shared<Prefab>();
    prefab->path = path;
    prefab->file = std::move(file);
    std::string error;
    if (!ReadJsonFile(prefab->file, prefab->document, error)) {
        Log::Error("resource \"" + path + "\" not loaded: " + error);
        return nullptr;
    }
    if (!prefab->document.is_object()) {
        Log::Error("resource \"" + path + "\" not loaded: " + prefab->file + ": the file must hold one object");
        return nullptr;
    }
    // Failures return before this point and are not cached, so a later request tries the file
    // again.
    cache[path] = prefab;
    return prefab;
}

GameObject* Resources::Load(const std::string& path, Transform* parent) {
    PrefabRef prefab = LoadPrefab(path);
    return prefab ? Instantiate(prefab, parent) : nullptr;
}

namespace {
// Builds the resource and places it under parent or at the root of the active
// scene; `place` runs before it wakes, so its Awake sees where it stands.
GameObject* Place(const PrefabRef& prefab, Transform* parent, bool keepWorldPose,
                  const std::function<void(Transform&)>& place) {
    if (!prefab) {
        Log::Error("Instantiate of an empty resource");
        return nullptr;
    }
    GameObject* object = ObjectBuilder::BuildPrefab(*prefab);
    if (!object) return nullptr;
    if (place) place(object->transform());
    World& world = World::Current();
    if (parent) {
        object->transform().SetParent(parent, keepWorldPose);
    } else {
        Scene* scene = world.scenes().Active();
        // With no active scene, one is created to own the new root.
        if (!scene) scene = world.scenes().CreateScene("Untitled");
        // The object must belong to a scene before it is woken, so that its Awake can already find
        // it there.
        world.scenes().AddRoot(*scene, *object);
        world.ActivateBuiltTree(*object);
    }
    return object;
}
}  // namespace

GameObject* Instantiate(const PrefabRef& prefab, Transform* parent) { return Place(prefab, parent, false, nullptr); }

GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    // The pose is set while the object is still detached, when local and world pose are the same.
    // Keeping the world pose through SetParent then makes position and rotation world values even
    // under a parent.
    return Place(prefab, parent, true, [&](Transform& t) {
        t.localPosition = position;
        t.localRotation = rotation;
    });
}

}  // namespace korveld
