/*
 * Turns module declarations into a graph, then tests that graph for cycles and the source tree for
 * includes the graph does not allow. ParseModules comes first, because every later step looks
 * folders up in its result. ModuleOf maps a path to its owning module, and CheckTree uses it for
 * both the including file and the include's target, so the two sides follow the same rule. Faults
 * are gathered as Finding records instead of stopping the run, so one pass can report many of
 * them.
 */
#include "tools/depcheck/DepCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace korveld::depcheck {
namespace fs = std::filesystem;

namespace {
// Carriage return is in the set so that a file with CRLF line ends parses the same: getline
// removes only the newline. A string of blanks alone gives an empty result.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The character after the prefix must be a slash, so "engine/physics" contains
// "engine/physics/Body.h" but not "engine/physics2/Body.h". A path equal to the folder is not
// contained either, and the size test keeps the index in range.
bool Contains(const std::string& folder, const std::string& path) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}
}  // namespace

ModuleGraph ParseModules(const std::string& text, std::vector<Finding>& findings) {
    ModuleGraph graph;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Without a '#', find returns npos and substr keeps the whole line. Blank and comment-only
        // lines still advance number, so findings point at the real line.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos || Trim(line.substr(0, colon)).empty()) {
            findings.push_back({"modules.txt", number, "expected \"folder: dependencies\", got \"" + line + "\""});
            continue;
        }
        const std::string folder = Trim(line.substr(0, colon));
        if (graph.count(folder)) findings.push_back({"modules.txt", number, folder + " is declared twice"});
        // A folder declared twice is reported but not dropped: the second line's dependencies are
        // appended to the first's.
        auto& deps = graph[folder];
        std::istringstream words(line.substr(colon + 1));
        for (std::string dep; words >> dep;) deps.push_back(dep);
    }
    for (const auto& [folder, deps] : graph)
        for (const auto& dep : deps)
            if (!graph.count(dep))
                findings.push_back({"modules.txt", 0, folder + " depends on " + dep + ", which is not a module"});
    return graph;
}

std::string ModuleOf(const ModuleGraph& graph, const std::string& path) {
    std::string best;
    // Nested modules are settled by length: with "engine" and "engine/physics" declared,
    // "engine/physics/Body.h" belongs to the second.
    for (const auto& entry : graph)
        if (Contains(entry.first, path) && entry.first.size() > best.size()) best = entry.first;
    return best;
}

std::vector<std::string> FindCycles(const ModuleGraph& graph) {
    // Depth-first search; a back edge closes a cycle, reported from its first module.
    std::vector<std::string> cycles;
    std::set<std::string> seen;
    std::map<std::string, int> state;  // 1 on the stack, 2 done
    std::vector<std::string> stack;
    // A std::function, because the lambda has to call itself by name. Visiting m pushes it on the
    // stack, follows its dependencies and pops it, so the stack always holds the path from the
    // search's start to the current module.
    std::function<void(const std::string&)> visit = [&](const std::string& m) {
        state[m] = 1;
        stack.push_back(m);
        auto it = graph.find(m);
        if (it != graph.end())
            for (const auto& dep : it->second) {
                if (state[dep] == 1) {
                    // The dependency is still on the stack, so the part of the stack from it
                    // onwards is the cycle. With "a: b" and "b: a", the search from a reaches b,
                    // finds a again and yields "a -> b -> a"; a module that names itself yields "a
                    // -> a".
                    auto from = std::find(stack.begin(), stack.end(), dep);
                    std::string text;
                    for (auto s = from; s != stack.end(); ++s) text += *s + " -> ";
                    text += dep;
                    // A dependency listed twice on one line closes the same cycle twice; the set
                    // keeps the second out.
                    if (seen.insert(text).second) cycles.push_back(text);
                } else if (state[dep] == 0 && graph.count(dep)) {
                    visit(dep);
                }
            }
        stack.pop_back();
        state[m] = 2;
    };
    for (const auto& entry : graph)
        if (state[entry.first] == 0) visit(entry.first);
    return cycles;
}

std::vector<Finding> CheckTree(const fs::path& root, const ModuleGraph& graph) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Finding> findings;
    std::vector<fs::path> files;
    for (const auto& entry : graph) {
        const fs::path dir = root / entry.first;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& f : fs::recursive_directory_iterator(dir, ec)) {
            const auto ext = f.path().extension();
            if (f.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(f.path());
        }
    }
    // A file under nested modules is collected once for each enclosing folder, so duplicates are
    // removed, and unique needs them adjacent. Sorting also makes the order of findings
    // independent of the directory listing.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const auto& file : files) {
        const std::string rel = fs::relative(file, root).generic_string();
        const std::string module = ModuleOf(graph, rel);
        // Must come before graph.at, which throws for a folder that is not in the graph.
        if (module.empty()) continue;
        const auto& allowed = graph.at(module);
        std::ifstream in(file);
        std::string line;
        int number = 0;
        std::smatch m;
        while (std::getline(in, line)) {
            ++number;
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1].str();
            if (target.find('/') == std::string::npos) continue;  // beside the file
            const std::string targetModule = ModuleOf(graph, target);
            if (targetModule == module) continue;
            if (targetModule.empty()) {
                // Tells a path of this tree from a library header by its first folder. With
                // "engine/physics" declared, "engine/misc/A.h" is reported because a module starts
                // with "engine/", while "CLI/CLI.hpp" is skipped when no module lies in or is
                // named "CLI".
                const std::string top = target.substr(0, target.find('/'));
                const bool ours = std::any_of(graph.begin(), graph.end(), [&](const auto& e) {
                    return e.first.compare(0, top.size() + 1, top + "/") == 0 || e.first == top;
                });
                if (ours)
                    findings.push_back({rel, number, module + " includes " + target + ", which belongs to no module"});
                continue;
            }
            // Only direct declarations count: if a declares b and b declares c, a file of a that
            // includes a header of c is still reported.
            if (std::find(allowed.begin(), allowed.end(), targetModule) == allowed.end())
                findings.push_back(
                    {rel, number,
                     module + " includes " + target + " of " + targetModule + ", which it does not declare"});
        }
    }
    return findings;
}

// Faults found while parsing are not repeated here, so a caller has to join ParseModules' findings
// with these to see everything.
std::vector<Finding> Check(const fs::path& root, const ModuleGraph& graph) {
    std::vector<Finding> findings;
    for (const auto& cycle : FindCycles(graph))
        findings.push_back({"modules.txt", 0, "the declared modules form a cycle: " + cycle});
    auto tree = CheckTree(root, graph);
    findings.insert(findings.end(), tree.begin(), tree.end());
    return findings;
}

}  // namespace korveld::depcheck
