// The module check: every #include "folder/..." of a source tree must name the
// file's own module or one that its module declares, and the declared graph
// must have no cycle. The declarations come from the build (modules.txt, one
// line per module: "engine/physics: engine/base engine/core").
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korveld::depcheck {

// Module folder -> the folders it may include.
using ModuleGraph = std::map<std::string, std::vector<std::string>>;

struct Finding {
    std::string file;  // relative to the tree's root
    int line = 0;      // 0 for findings about the graph itself
    std::string text;
};

// Reads "folder: dep dep" lines; '#' starts a comment. Bad lines become findings.
ModuleGraph ParseModules(const std::string& text, std::vector<Finding>& findings);

// The module a path belongs to: the longest declared folder that contains it;
// empty when none does.
std::string ModuleOf(const ModuleGraph& graph, const std::string& path);

// Each cycle once, as "a -> b -> a".
std::vector<std::string> FindCycles(const ModuleGraph& graph);

// Checks every .h/.cpp under the declared folders of root.
std::vector<Finding> CheckTree(const std::filesystem::path& root, const ModuleGraph& graph);

// Both checks; what a developer reads when it fails.
std::vector<Finding> Check(const std::filesystem::path& root, const ModuleGraph& graph);

}  // namespace korveld::depcheck
