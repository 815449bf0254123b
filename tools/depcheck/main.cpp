// korveld-depcheck SOURCE_ROOT MODULES_FILE: exit 1, with one line per fault,
// when an include crosses into a module that is not declared or the declared
// modules form a cycle.
#include "tools/depcheck/DepCheck.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    using namespace korveld::depcheck;
    if (argc != 3) {
        std::cerr << "usage: korveld-depcheck SOURCE_ROOT MODULES_FILE\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << "korveld-depcheck: cannot read " << argv[2] << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Finding> findings;
    const ModuleGraph graph = ParseModules(text.str(), findings);
    auto more = Check(argv[1], graph);
    findings.insert(findings.end(), more.begin(), more.end());
    for (const auto& f : findings) {
        std::cout << f.file;
        if (f.line > 0) std::cout << ":" << f.line;
        std::cout << ": " << f.text << "\n";
    }
    if (!findings.empty()) return 1;
    std::cout << "korveld-depcheck: " << graph.size() << " modules, no undeclared include, no cycle\n";
    return 0;
}
