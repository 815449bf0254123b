/*
 * Builds scenes from their JSON documents and bakes each navigation surface in them that names a
 * baked mesh. A scene is built, baked and destroyed before the next one is read, so the scenes do
 * not pile up in the world. A scene that is refused or cannot be read ends the whole run with
 * status 2, while a failed bake is only counted and the others go on.
 */
#include "NavBake.h"

#include "engine/base/JsonFile.h"
#include "engine/core/AssetPath.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/nav/Navigation.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace korveld {

int RunNavBake(World& world, const std::vector<std::string>& scenes, std::ostream& out, std::ostream& err) {
    std::vector<std::string> names = scenes;
    if (names.empty()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(world.assetsRoot() + "/scenes", ec))
            if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
        if (ec) {
            err << "korveld-sim nav bake: cannot list " << world.assetsRoot() << "/scenes: " << ec.message() << "\n";
            return 2;
        }
        // A directory is listed in no particular order; sorting makes the output the same from run
        // to run.
        std::sort(names.begin(), names.end());
    }
    int failures = 0, baked = 0;
    for (const std::string& name : names) {
        std::string problem;
        const std::string file = ConfinedAssetFile("scenes", name, ".json", problem);
        nlohmann::json document;
        std::string error;
        // An empty path is how a refused name shows, and problem then holds the reason.
        if (file.empty()) {
            err << "korveld-sim nav bake: scene \"" << PrintableName(name) << "\" is refused: " << problem << "\n";
            return 2;
        }
        if (!ReadJsonFile(file, document, error)) {
            err << "korveld-sim nav bake: " << error << "\n";
            return 2;
        }
        // Built and never switched on: no component wakes, nothing of the game runs.
        const std::vector<GameObject*> roots = ObjectBuilder::BuildScene(document, file);
        for (GameObject* root : roots) {
            for (NavMeshSurface* surface : root->GetComponentsInChildren<NavMeshSurface>(true)) {
                // Without a mesh name there is no file to bake into, so the surface is passed over
                // and does not count as a failure.
                if (surface->bakedMesh.empty()) continue;
                const auto started = std::chrono::steady_clock::now();
                if (!surface->BakeToFile(error)) {
                    err << "korveld-sim nav bake: " << name << ": " << error << "\n";
                    ++failures;
                    continue;
                }
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                out << "baked " << surface->BakedMeshFile(problem) << " from scene " << name << " (\""
                    << surface->gameObject().name << "\") in " << int(ms) << " ms\n";
                ++baked;
            }
        }
        for (GameObject* root : roots) DestroyImmediate(root);
    }
    out << baked << " navigation mesh" << (baked == 1 ? "" : "es") << " baked, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

}  // namespace korveld
