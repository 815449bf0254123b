// An area volume that streams a part of the world: the player's truck
// entering it loads the area's environment scene and its trees scene (unless
// that is "NULL") on top of the open scenes, leaving it unloads them. The
// names loaded so far live in GameManager.levelsStringsCurrentlyLoaded,
// shared by every area, so overlapping areas naming one scene load it once;
// leaving any of them unloads it. Every area loads "Lightning" at its first
// activation, which the shared list makes once per level.
#pragma once

#include "engine/core/Registry.h"

#include <string>

namespace korveld {

class AreaScript : public Component {
public:
    static constexpr const char* kLightingScene = "Lightning";
    static constexpr const char* kNoScene = "NULL";

    Ref<GameObject> targetObj;  // authoring: whose name SetName appends
    std::string targetString;   // authoring: the resource SpawnEnv creates
    std::string environmentStringToLoad;
    std::string treesStringToLoad = "Trees ";

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Starts loading a scene on top unless the shared list already holds it.
    static void LoadArea(const std::string& scene);
    // Starts unloading a scene the shared list holds; else nothing.
    static void UnloadArea(const std::string& scene);

    void SetName();
    void SpawnEnv();

    static void Describe(ComponentType<AreaScript>& t);
};

}  // namespace korveld
