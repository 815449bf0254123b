#include "engine/core/AssetPath.h"

#include "engine/core/World.h"

#include <filesystem>

namespace korveld {

bool ReadResourcePath(const nlohmann::json& j, std::string& path, bool& isNull, LoadContext& ctx) {
    isNull = j.is_null();
    if (isNull) return true;
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    if (j.is_object() && j.contains("resource") && j["resource"].is_string()) {
        path = j["resource"].get<std::string>();
        return true;
    }
    ctx.Error("expected a resource \"Path\" or {\"resource\": \"Path\"}, got " + j.dump());
    return false;
}

bool IsSafeResourcePath(const std::string& path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string::npos;
}

std::string FindResourceFile(const std::string& path, std::initializer_list<const char*> extensions) {
    if (!IsSafeResourcePath(path)) return {};
    const std::string base = World::Current().assetsRoot() + "/resources/" + path;
    std::error_code ec;
    if (std::filesystem::path(path).has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
    for (const char* ext : extensions)
        if (std::filesystem::is_regular_file(base + ext, ec)) return base + ext;
    return {};
}

}  // namespace korveld
