// The module check on small planted trees: what it catches and how it says so.
#include "tools/depcheck/DepCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace korveld::depcheck;
namespace fs = std::filesystem;

namespace {
// Each test writes source files under a temporary root, then passes Run a module list as text and
// compares the findings.
class PlantedTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders. Removing the folder first clears what an earlier run with the same id
        // may have left.
        root = fs::temp_directory_path() / ("depcheck-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // Findings about the declarations come before those about the files, and the tests index into
    // that order. Bad declarations do not stop the file check: both kinds can come back from one
    // call.
    std::vector<Finding> Run(const std::string& modules) {
        std::vector<Finding> findings;
        ModuleGraph graph = ParseModules(modules, findings);
        auto more = Check(root, graph);
        findings.insert(findings.end(), more.begin(), more.end());
        return findings;
    }
    fs::path root;
};

const char* kLayers =
    "engine/base:\n"
    "engine/core: engine/base\n"
    "game/data: engine/base engine/core\n";
}  // namespace

// Covers the includes that give no finding: a system header, a declared module, the file's own
// module and a quoted name without a folder.
TEST_F(PlantedTree, DeclaredIncludesPass) {
    Write("engine/base/Log.h", "#pragma once\n#include <string>\n");
    Write("engine/core/World.h",
          "#include \"engine/base/Log.h\"\n#include \"engine/core/Other.h\"\n#include \"Local.h\"\n");
    Write("game/data/Wallet.cpp", "#include \"engine/core/World.h\"\n");
    EXPECT_TRUE(Run(kLayers).empty());
}

TEST_F(PlantedTree, AnUndeclaredIncludeIsNamedWithFileAndLine) {
    Write("engine/base/Log.cpp", "#include <mutex>\n\n#include \"engine/core/World.h\"\n");
    Write("engine/core/World.h", "#include \"game/data/Wallet.h\"\n");
    auto findings = Run(kLayers);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].file, "engine/base/Log.cpp");
    EXPECT_EQ(findings[0].line, 3);
    EXPECT_NE(
        findings[0].text.find("engine/base includes engine/core/World.h of engine/core, which it does not declare"),
        std::string::npos)
        << findings[0].text;
    EXPECT_EQ(findings[1].file, "engine/core/World.h");
    EXPECT_EQ(findings[1].line, 1);
}

// No file is written, so the root does not even exist and the declarations alone must give the
// finding. The loop runs through three modules but is reported once, starting and ending at
// engine/core; engine/base stays out of it.
TEST_F(PlantedTree, ACycleInTheDeclarationsFailsEvenWhenNoFileUsesIt) {
    auto findings =
        Run("engine/base:\n"
            "engine/core: engine/base engine/store\n"
            "engine/store: engine/sequence\n"
            "engine/sequence: engine/core\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].text,
              "the declared modules form a cycle: engine/core -> engine/store -> engine/sequence -> engine/core");
}

TEST_F(PlantedTree, IncludesOfUnknownFoldersAndBadDeclarationsAreReported) {
    Write("engine/core/World.cpp", "#include \"engine/nowhere/Thing.h\"\n#include \"nlohmann/json.hpp\"\n");
    auto findings = Run("engine/base:\nengine/core: engine/base engine/missing\nthis line has no colon\n");
    std::vector<std::string> texts;
    for (auto& f : findings) texts.push_back(f.file + ":" + std::to_string(f.line) + ": " + f.text);
    ASSERT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "modules.txt:3: expected \"folder: dependencies\", got \"this line has no colon\"");
    EXPECT_EQ(texts[1], "modules.txt:0: engine/core depends on engine/missing, which is not a module");
    EXPECT_EQ(texts[2],
              "engine/core/World.cpp:1: engine/core includes engine/nowhere/Thing.h, which belongs to no module");
}

// A folder matches only as whole path parts: engine/corex is not inside engine/core. game/session
// has no entry of its own and falls back to game; a path under no declared folder gives an empty
// string.
TEST(ModuleOf, TheLongestDeclaredFolderWins) {
    ModuleGraph graph{{"game", {}}, {"game/data", {}}, {"engine/core", {}}};
    EXPECT_EQ(ModuleOf(graph, "game/data/Wallet.h"), "game/data");
    EXPECT_EQ(ModuleOf(graph, "game/session/GameManager.h"), "game");
    EXPECT_EQ(ModuleOf(graph, "engine/corex/A.h"), "");
    EXPECT_EQ(ModuleOf(graph, "apps/sim/main.cpp"), "");
}
