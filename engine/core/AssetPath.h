// Names that content and code give files under assets/ (a scene's name, a
// resource's path), the files they lead to, and references to resources that
// are not object trees (pictures, sounds, materials): "Sounds/Click" or
// {"resource": "Sounds/Click"}.
//
// Rules callers rely on:
//  - A name is refused when it is empty, absolute, holds a NUL character (the
//    operating system would end the name there, dropping the extension after
//    it) or climbs out through a ".." folder.
//  - The file a name leads to lies inside the assets root once every link is
//    followed; a link under assets/ that points elsewhere is refused like "..".
//  - Refusals come back as a reason; the caller writes the one error line,
//    naming what it was loading.
#pragma once

#include "engine/core/FieldIO.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace korveld {

// Reads "Path" or {"resource": "Path"}; null sets isNull.
bool ReadResourcePath(const nlohmann::json& j, std::string& path, bool& isNull, LoadContext& ctx);

// Why `name` may not name a file under assets/<folder>, or empty when it may.
// Looks at the name only; ConfinedAssetFile also follows links.
std::string AssetNameProblem(std::string_view folder, std::string_view name);

// The file `name` + `extension` under assets/<folder> of the current world,
// links followed (it need not exist yet). Empty, with the reason in `problem`,
// when the name is refused or the file lies outside the assets root.
std::string ConfinedAssetFile(std::string_view folder, std::string_view name, std::string_view extension,
                              std::string& problem);

// Whether a name passes AssetNameProblem for assets/resources.
bool IsSafeResourcePath(const std::string& path);

// The first existing file of the path with one of the extensions, or the path
// as written when it already has an extension; empty when there is none, or
// when the path is refused (the reason then in `problem`, when given).
std::string FindResourceFile(const std::string& path, std::initializer_list<const char*> extensions,
                             std::string* problem = nullptr);

// The name with control characters written as \xNN, for a log line.
std::string PrintableName(std::string_view name);

}  // namespace korveld
