// The game folders include one another only along the allowed edges, so the
// folder graph stays free of cycles. A new folder needs its row here first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

// Keys are the folders directly under game/, each with the folders its files may name in an
// include. The edges are direct and nothing is inferred from a chain, so session lists util and
// data itself although menus already has them. An empty set, as for util, leaves a folder only its
// own headers. The map is built once and returned by reference, so the find and end calls below
// compare iterators of the same map.
const std::map<std::string, std::set<std::string>>& AllowedEdges() {
    static const std::map<std::string, std::set<std::string>> edges = {
        {"util", {}},
        {"data", {"util"}},
        {"services", {"util"}},
        {"ads", {"data", "util"}},
        {"analytics", {"data", "util"}},
        {"camera", {"util"}},
        {"map", {"util"}},
        {"vehicle", {"data", "util"}},
        {"menus", {"data", "util"}},
        {"session", {"util", "data", "services", "ads", "analytics", "camera", "map", "vehicle", "menus"}},
    };
    return edges;
}

}  // namespace

TEST(GameIncludeGraph, EveryFolderIncludesOnlyTheFoldersItMayUse) {
    namespace fs = std::filesystem;
    const fs::path game = fs::path(KORVELD_SOURCE_DIR) / "game";
    // Captures the first folder after game/, so "game/ads/RewardedAds.h" gives ads. An include
    // that is commented out with // does not match.
    const std::regex include(R"(^\s*#\s*include\s*"game/([A-Za-z_]+)/)");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        // Subfolders count as part of their top folder. A file lying directly in game/ yields its
        // own name here, which has no row and so fails.
        const std::string folder = fs::relative(entry.path(), game).begin()->string();
        auto allowed = AllowedEdges().find(folder);
        if (allowed == AllowedEdges().end()) {
            ADD_FAILURE() << "game/" << folder << " has no place in the folder graph (" << entry.path() << ")";
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const std::string target = match[1];
            if (target != folder && !allowed->second.count(target))
                ADD_FAILURE() << fs::relative(entry.path(), game.parent_path()).string() << ":" << number
                              << " includes game/" << target << ", which game/" << folder << " may not use";
        }
    }
    // Without a floor, a wrong source path with hardly any files would pass, having nothing to
    // report.
    EXPECT_GT(files, 20);
}
