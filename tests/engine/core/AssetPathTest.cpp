// Names of scenes and resources lead to files inside the assets root or are
// refused with one error: no "..", no absolute name, no NUL, no link that
// points out. The file outside is a good scene or resource in each case, so
// only the refusal keeps it out.
#include "tests/support/ScratchAssets.h"
#include "tests/support/TestWorld.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace korveld;
using korveld::testing::ScratchAssets;
using korveld::testing::TestWorld;
namespace fs = std::filesystem;

namespace {

const char* const kSecretScene = R"({ "objects": [ { "name": "Secret" } ] })";
const char* const kSecretResource = R"({ "name": "Secret" })";

// A scratch assets root with good content outside it, and the links and
// extension-less files through which names could reach it.
struct Outside {
    ScratchAssets assets;
    Outside() {
        ScratchAssets::WriteAt(assets.outside() / "Secret.json", kSecretScene);
        ScratchAssets::WriteAt(assets.outside() / "Res" / "Secret.json", kSecretResource);
        fs::copy_file(std::string(KORVELD_SOURCE_DIR) + "/tests/assets/resources/Sounds/Beep.wav",
                      assets.outside() / "Secret.wav");
        const fs::path scenes = fs::path(assets.root()) / "scenes", resources = fs::path(assets.root()) / "resources";
        fs::create_symlink(assets.outside() / "Secret.json", scenes / "Link.json");
        fs::create_directory_symlink(assets.outside(), scenes / "Away");
        fs::create_symlink(assets.outside() / "Res" / "Secret.json", resources / "Link.json");
        fs::create_directory_symlink(assets.outside() / "Res", resources / "Away");
        fs::create_directories(resources / "Sounds");
        fs::create_symlink(assets.outside() / "Secret.wav", resources / "Sounds" / "Link.wav");
        // Without the ".json" that a NUL would cut off.
        assets.Write("scenes/Plain", kSecretScene);
        assets.Write("resources/Plain", kSecretResource);
        // Links that stay inside are fine.
        assets.Write("resources/Props/Real.json", R"({ "name": "Real" })");
        fs::create_symlink(resources / "Props" / "Real.json", resources / "Alias.json");
    }
};

std::string WithNul(const char* before, const char* after) { return std::string(before) + '\0' + after; }

}  // namespace

TEST(AssetPath, NamesThatLeadOutsideTheAssetsRootAreRefused) {
    Outside outside;
    const std::string absolute = (outside.assets.outside() / "Secret").string();
    const struct {
        const char* what;
        std::string name;
        bool scene;          // a scene name, else a resource path
        const char* reason;  // in the one error
    } cases[] = {
        {"scene: parent folders", "../../outside/Secret", true, "\"..\" climbs out"},
        {"scene: absolute", absolute, true, "the name is absolute"},
        {"scene: a link to a file outside", "Link", true, "is a link to"},
        {"scene: through a linked folder", "Away/Secret", true, "is a link to"},
        {"scene: a NUL before the extension", WithNul("Plain", ""), true, "NUL"},
        {"scene: empty", "", true, "the name is empty"},
        {"resource: parent folders", "../../outside/Res/Secret", false, "\"..\" climbs out"},
        {"resource: absolute", (outside.assets.outside() / "Res" / "Secret").string(), false, "absolute"},
        {"resource: a link to a file outside", "Link", false, "is a link to"},
        {"resource: through a linked folder", "Away/Secret", false, "is a link to"},
        {"resource: a NUL before the extension", WithNul("Plain", "x"), false, "NUL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world(outside.assets.root());
        LogCapture log;
        if (c.scene) {
            EXPECT_EQ(world.scenes().LoadNow(c.name, LoadSceneMode::Single), nullptr);
        } else {
            EXPECT_EQ(Resources::Load(c.name), nullptr);
        }
        EXPECT_EQ(GameObject::Find("Secret"), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        const std::string line = log.Lines().empty() ? "" : log.Lines().front().text;
        EXPECT_NE(line.find(c.scene ? "scene \"" : "resource \""), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(line.find('\0'), std::string::npos) << "a NUL is written as \\x00";
    }
}

TEST(AssetPath, OtherKindsOfResourceAndBackgroundLoadsAreConfinedToo) {
    Outside outside;
    TestWorld world(outside.assets.root());
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("Sounds/Link"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audio clip \"Sounds/Link\" refused"));

    auto op = SceneManager::LoadSceneAsync("../../outside/Secret");
    world.Frame(1.0 / 60);  // refused like a missing file: known in the frame after the request
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(GameObject::Find("Secret"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene \"../../outside/Secret\" not loaded"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(AssetPath, LinksThatStayInsideStillLoad) {
    Outside outside;
    TestWorld world(outside.assets.root());
    LogCapture log;
    GameObject* alias = Resources::Load("Alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->name, "Real");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
