// Resources: the files under assets/resources/, named by path without the
// extension ("Levels_Career/Level3"). Load instantiates one into the active
// scene; LoadPrefab returns the parsed file for later instancing. Parsed files
// are cached for the world's lifetime. A path that leads outside the assets
// root (by "..", an absolute name, a NUL or a link) is refused (AssetPath.h).
#pragma once

#include "engine/base/Math.h"
#include "engine/core/ObjectBuilder.h"

#include <string>

namespace korveld {

class GameObject;
class Transform;

class Resources {
public:
    // The new object, active at the root of the active scene (or under parent);
    // null with a clear message when the file is missing or malformed.
    static GameObject* Load(const std::string& path, Transform* parent = nullptr);
    static PrefabRef LoadPrefab(const std::string& path);
    static bool Exists(const std::string& path);
    // The file as named, for messages; links are not followed and the path is not checked.
    static std::string FileOf(const std::string& path);
};

// Instances of a parsed resource; the object is placed before it wakes.
GameObject* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace korveld
