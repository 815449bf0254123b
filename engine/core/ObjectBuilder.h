// Builds object trees from the JSON of scene and resource files:
//   { "name": "Truck", "tag": "Player", "layer": 8, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "LevelInfo", "enabled": true, "levelTime": 125 } ],
//     "children": [ ... ] }
// A node { "instance": "Trucks/Truck2", ... } nests another resource; its own
// name, transform, active flag and component values written beside it override
// the resource's. Objects come out detached and inactive; the caller places them.
//
// Rules callers rely on (one build is one BuildScene or BuildPrefab call with
// everything it instances):
//  - An instance of a resource that is itself being built, directly or
//    through others, is left out with an error naming the chain
//    ("Props/A -> Props/B -> Props/A"); an empty object stands in its place.
//  - One build makes at most kMaxObjectsPerBuild objects. A build that would
//    make more is refused whole: one error names the file, nothing of it is
//    kept (BuildPrefab gives null, BuildScene no roots).
#pragma once

#include "engine/base/JsonFile.h"
#include "engine/core/FieldIO.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace korveld {

class GameObject;

// A parsed resource file, shared by every instance made from it.
struct Prefab {
    std::string path;  // "Trucks/Truck2"
    std::string file;  // the file it was read from
    nlohmann::json document;
};
using PrefabRef = std::shared_ptr<const Prefab>;

class ObjectBuilder {
public:
    // Objects one build may make. Our largest scene (GamePlay) has about 250;
    // the limit stops a resource that instances others several times over
    // (each level of such instancing multiplies the count) long before memory
    // runs out.
    static constexpr size_t kMaxObjectsPerBuild = 200'000;

    // Builds one resource's tree; null (with the problem logged) when its root is unusable.
    static GameObject* BuildPrefab(const Prefab& prefab);
    // Builds the root objects of a scene document { "objects": [ ... ] }.
    static std::vector<GameObject*> BuildScene(const nlohmann::json& document, const std::string& file);

    // Reads one node into a new detached object, recursing into children; it
    // belongs to the build that calls it.
    static GameObject* BuildNode(const nlohmann::json& node, LoadContext& ctx, const std::string& path, int depth);
    // Applies the values of one component entry to an existing or new component.
    static void ApplyComponent(GameObject& object, const nlohmann::json& entry, LoadContext& ctx);
};

template <>
struct FieldIO<PrefabRef> {
    static bool Read(const nlohmann::json& j, PrefabRef& out, LoadContext& ctx);
};

}  // namespace korveld
