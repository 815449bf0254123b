// Files of resources that are not object trees (pictures, sounds, materials),
// named like resources by a path under assets/resources/ without extension.
// Scene files write such a reference as "Sounds/Click" or {"resource": "Sounds/Click"}.
#pragma once

#include "engine/core/FieldIO.h"

#include <initializer_list>
#include <string>

namespace korveld {

// Reads "Path" or {"resource": "Path"}; null sets isNull.
bool ReadResourcePath(const nlohmann::json& j, std::string& path, bool& isNull, LoadContext& ctx);

// Whether a path stays inside assets/resources (no "..", not absolute, not empty).
bool IsSafeResourcePath(const std::string& path);

// The first existing file of the path with one of the extensions, or the path
// as written when it already has an extension; empty when there is none.
std::string FindResourceFile(const std::string& path, std::initializer_list<const char*> extensions);

}  // namespace korveld
