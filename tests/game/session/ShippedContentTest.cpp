// Every scene and resource the game ships builds without an error or a
// warning: the checks on bad files (nesting, instance chains, the object
// limit, names and links, the world's bounds) leave the real content alone.
// Built detached and never woken, so this is about the files, not the game.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace korveld;
using korveld::testing::GameAssets;
using korveld::testing::TestWorld;
namespace fs = std::filesystem;

namespace {

// Paths under `folder` without the extension, as content names them ("Trucks/Truck1").
std::vector<std::string> Named(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
        fs::path relative = fs::relative(entry.path(), folder);
        relative.replace_extension();
        names.push_back(relative.generic_string());
    }
    return names;
}

int Problems(const LogCapture& log) { return log.Count(LogLevel::Error) + log.Count(LogLevel::Warning); }

void DestroyAll(World& world, const std::vector<GameObject*>& roots) {
    for (GameObject* root : roots) world.DestroyNow(*root);
}

}  // namespace

TEST(ShippedContent, EverySceneAndResourceBuildsWithoutAProblem) {
    TestWorld world(GameAssets());
    const fs::path assets = GameAssets();
    int built = 0;
    for (const std::string& name : Named(assets / "scenes", ".json")) {
        SCOPED_TRACE("scene " + name);
        LogCapture log;
        nlohmann::json document;
        std::string error;
        ASSERT_TRUE(ReadJsonFile((assets / "scenes" / (name + ".json")).string(), document, error)) << error;
        const std::vector<GameObject*> roots = ObjectBuilder::BuildScene(document, name);
        EXPECT_FALSE(roots.empty());
        EXPECT_EQ(Problems(log), 0) << log.Lines().front().text;
        DestroyAll(world, roots);
        ++built;
    }
    for (const std::string& name : Named(assets / "resources", ".json")) {
        SCOPED_TRACE("resource " + name);
        LogCapture log;
        if (name.rfind("Materials/", 0) == 0) {
            Material::Load(name);
        } else {
            PrefabRef prefab = Resources::LoadPrefab(name);
            ASSERT_NE(prefab, nullptr);
            GameObject* root = ObjectBuilder::BuildPrefab(*prefab);
            ASSERT_NE(root, nullptr);
            DestroyAll(world, {root});
        }
        EXPECT_EQ(Problems(log), 0) << log.Lines().front().text;
        ++built;
    }
    for (const std::string& name : Named(assets / "resources", ".wav")) {
        SCOPED_TRACE("sound " + name);
        LogCapture log;
        EXPECT_NE(AudioClip::Load(name), nullptr);
        EXPECT_EQ(Problems(log), 0) << log.Lines().front().text;
    }
    EXPECT_GT(built, 15);
    EXPECT_EQ(world.ObjectCount(), 0u);
}
