// Resources that instance others: a chain that comes back to a resource being
// built is cut with an error naming it, and one build makes a bounded number
// of objects. Without both, a resource that instanced itself twice doubled
// its tree at every level and ate memory until the process died.
#include "tests/support/ScratchAssets.h"
#include "tests/support/TestWorld.h"

#include "engine/core/ObjectBuilder.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

using namespace korveld;
using korveld::testing::ScratchAssets;
using korveld::testing::TestWorld;

namespace {

std::string Instancing(const std::string& name, const std::vector<std::string>& instances) {
    std::string children;
    for (const std::string& resource : instances) {
        if (!children.empty()) children += ", ";
        children += R"({ "instance": ")" + resource + R"(" })";
    }
    return R"({ "name": ")" + name + R"(", "children": [ )" + children + " ] }";
}

}  // namespace

TEST(InstanceChain, AChainThatComesBackIsCutAndNamed) {
    using Files = std::vector<std::pair<std::string, std::string>>;  // under resources/: path, text
    struct Case {
        const char* what;
        std::string load;
        std::string chain;   // expected in every error; empty: no error
        const char* inFile;  // the file holding the instance that closes the chain
        int errors;
        size_t objects;  // made by the load
        Files files;
    };
    const Files itself = {{"Props/Twice", Instancing("Twice", {"Props/Twice", "Props/Twice"})}};
    const Files pair = {{"Props/A", Instancing("A", {"Props/B"})},
                        {"Props/B", Instancing("B", {"Props/A", "Props/A"})}};
    const std::string leaf = R"({ "name": "Leaf" })";
    const Files sideBySide = {{"Props/Leaf", leaf}, {"Props/Pair", Instancing("Pair", {"Props/Leaf", "Props/Leaf"})}};
    const Files branches = {{"Props/Leaf", leaf},
                            {"Props/Mid", Instancing("Mid", {"Props/Leaf"})},
                            {"Props/Top", Instancing("Top", {"Props/Mid", "Props/Leaf", "Props/Mid"})}};
    const Case cases[] = {
        {"itself twice", "Props/Twice", "Props/Twice -> Props/Twice", "/Twice.json", 2, 3, itself},
        {"through another", "Props/A", "Props/A -> Props/B -> Props/A", "/B.json", 2, 4, pair},
        {"from the middle", "Props/B", "Props/B -> Props/A -> Props/B", "/A.json", 2, 5, pair},
        // Not chains: the same resource side by side, or again on another branch.
        {"side by side", "Props/Pair", "", "", 0, 3, sideBySide},
        {"another branch", "Props/Top", "", "", 0, 6, branches},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchAssets assets;
        for (const auto& [path, text] : c.files) assets.Write("resources/" + path + ".json", text);
        TestWorld world(assets.root());
        const size_t before = world.ObjectCount();
        LogCapture log;
        GameObject* root = Resources::Load(c.load);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(world.ObjectCount() - before, c.objects);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        for (const LogLine& line : log.Lines()) {
            EXPECT_NE(line.text.find(c.inFile), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("instance chain comes back to a resource being built: " + c.chain),
                      std::string::npos)
                << line.text;
        }
    }
}

TEST(InstanceChain, ASecondNameForTheSameFileIsTheSameLinkOfTheChain) {
    ScratchAssets assets;
    assets.Write("resources/Props/Twin.json", Instancing("Twin", {"Alias", "Alias"}));
    std::filesystem::create_symlink(std::filesystem::path(assets.root()) / "resources/Props/Twin.json",
                                    std::filesystem::path(assets.root()) / "resources/Alias.json");
    TestWorld world(assets.root());
    LogCapture log;
    ASSERT_NE(Resources::Load("Props/Twin"), nullptr);
    EXPECT_EQ(world.ObjectCount(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "comes back to a resource being built: Props/Twin -> Alias;"));
}

TEST(InstanceChain, ABuildThatWouldPassTheObjectLimitIsRefusedWhole) {
    // Eighteen levels, each instancing the next twice: 2^18 - 1 objects, well
    // past the limit, though no resource comes back to itself.
    constexpr int kLevels = 18;
    auto resource = [](int level) {
        std::string path = "Chain/L";
        path += std::to_string(level);
        return path;
    };
    ScratchAssets assets;
    for (int level = 0; level + 1 < kLevels; ++level) {
        const std::string next = resource(level + 1);
        assets.Write("resources/" + resource(level) + ".json", Instancing(resource(level), {next, next}));
    }
    assets.Write("resources/" + resource(kLevels - 1) + ".json", R"({ "name": "Leaf" })");
    assets.Write("scenes/Doubling.json", R"({ "objects": [ { "name": "Keeper" }, { "instance": "Chain/L0" } ] })");
    static_assert((size_t(1) << kLevels) - 1 > ObjectBuilder::kMaxObjectsPerBuild);

    const struct {
        const char* what;
        const char* file;                      // named by the error
        std::function<bool(TestWorld&)> load;  // true when something of the build was kept
    } cases[] = {
        {"a resource", "resources/Chain/L0.json", [](TestWorld&) { return Resources::Load("Chain/L0") != nullptr; }},
        {"a scene", "scenes/Doubling.json",
         [](TestWorld& world) {
             Scene* scene = world.scenes().LoadNow("Doubling", LoadSceneMode::Single);
             return !scene || !scene->rootObjects().empty();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world(assets.root());
        const size_t before = world.ObjectCount();
        LogCapture log;
        EXPECT_FALSE(c.load(world));
        EXPECT_EQ(world.ObjectCount(), before) << "every object made on the way is gone again";
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string line = log.Lines().front().text;
        EXPECT_NE(line.find(c.file), std::string::npos) << line;
        EXPECT_NE(line.find("more than " + std::to_string(ObjectBuilder::kMaxObjectsPerBuild) + " objects"),
                  std::string::npos)
            << line;
    }
}
