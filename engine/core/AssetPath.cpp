/*
 * Turns names found in content into files below the assets root, in two stages: the text of the
 * name is checked first, then the canonical path it leads to. FindResourceFile sends each
 * extension it tries through ConfinedAssetFile, which starts with AssetNameProblem, so no file is
 * looked up under a refused name. The root is asked of the current world on each call, so results
 * follow the world that is current.
 */
#include "engine/core/AssetPath.h"

#include "engine/base/PrintableText.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace korveld {

namespace fs = std::filesystem;

namespace {

// The path without an empty last element ("a/b/" is "a/b"), so elements compare one to one.
fs::path WithoutTrailingSlash(fs::path p) {
    // "/" has no filename either, but no relative path, so it stays whole.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

// Whether `file` is `root` or lies under it, folder by folder ("/a/bc" is not under "/a/b").
bool IsUnder(const fs::path& file, const fs::path& root) {
    // The walk stops at the first element that differs or at the end of the shorter path; only
    // when it used up the root is the file inside. For root "/a/b" and file "/a/bc" it stops at
    // "b".
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return r == root.end();
}

}  // namespace

bool ReadResourcePath(const nlohmann::json& j, std::string& path, bool& isNull, LoadContext& ctx) {
    isNull = j.is_null();
    if (isNull) return true;
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    // The contains test comes first because indexing a const json with an absent key is undefined.
    if (j.is_object() && j.contains("resource") && j["resource"].is_string()) {
        path = j["resource"].get<std::string>();
        return true;
    }
    ctx.Error("expected a resource \"Path\" or {\"resource\": \"Path\"}, got " + JsonExcerpt(j));
    return false;
}

std::string AssetNameProblem(std::string_view folder, std::string_view name) {
    const std::string rule = "a path stays inside assets/" + std::string(folder) + " (";
    if (name.empty()) return rule + "the name is empty)";
    if (name.find('\0') != std::string_view::npos) return rule + "the name holds a NUL character)";
    if (name.front() == '/') return rule + "the name is absolute)";
    // Compares whole elements, so "a..b" passes. For "a/.." the first round ends at 1, the second
    // starts at 2 and finds "..".
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return rule + "\"..\" climbs out)";
        start = end + 1;
    }
    return {};
}

std::string ConfinedAssetFile(std::string_view folder, std::string_view name, std::string_view extension,
                              std::string& problem) {
    problem = AssetNameProblem(folder, name);
    if (!problem.empty()) return {};
    std::error_code ec;
    // The root is made canonical too; otherwise a root reached through a link would share no
    // prefix with the files under it.
    const fs::path root = WithoutTrailingSlash(fs::weakly_canonical(fs::path(World::Current().assetsRoot()), ec));
    if (ec) {
        problem = "the assets folder " + World::Current().assetsRoot() + " cannot be resolved: " + ec.message();
        return {};
    }
    // The extension is appended, not swapped in: "Click.v2" with ".png" is "Click.v2.png".
    const std::string named = std::string(name) + std::string(extension);
    const fs::path file = fs::weakly_canonical(root / fs::path(folder) / fs::path(named), ec);
    if (ec) {
        problem = named + " cannot be resolved under " + root.string() + ": " + ec.message();
        return {};
    }
    // The test is against the assets root, not the folder, so a link from one assets folder into
    // another passes.
    if (!IsUnder(file, root)) {
        problem = "a path stays inside the assets folder (" + std::string(folder) + "/" + named + " is a link to " +
                  file.string() + ")";
        return {};
    }
    return file.string();
}

bool IsSafeResourcePath(const std::string& path) { return AssetNameProblem("resources", path).empty(); }

std::string FindResourceFile(const std::string& path, std::initializer_list<const char*> extensions,
                             std::string* problem) {
    std::string refusal;
    auto confined = [&](const char* extension) {
        std::string file = ConfinedAssetFile("resources", path, extension, refusal);
        if (!refusal.empty() && problem) *problem = refusal;
        return file;
    };
    std::error_code ec;
    // A dot in the name counts as an extension. When no file has the name as written, the loop
    // below still tries it with each extension added.
    if (fs::path(path).has_extension()) {
        std::string file = confined("");
        if (!refusal.empty()) return {};
        if (fs::is_regular_file(file, ec)) return file;
    }
    for (const char* ext : extensions) {
        std::string file = confined(ext);
        if (!refusal.empty()) return {};
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}

std::string PrintableName(std::string_view name) { return PrintableText(name); }

}  // namespace korveld
