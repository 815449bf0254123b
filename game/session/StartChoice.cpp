/*
 * Checks a requested mode, level and vehicle against the game's content before a run begins.
 * ReadPlayableContent takes the resource names from the GameManager component in the gameplay
 * scene, StoredModeOf supplies the mode to assume when none is given, and CheckStartChoice tests
 * the request against both. Problems come back as text for the user; an empty string means the
 * choice can be played.
 */
#include "game/session/StartChoice.h"

#include "engine/core/ObjectBuilder.h"
#include "engine/store/SqliteStore.h"
#include "game/data/PlayerDataKeys.h"

#include <filesystem>

namespace korveld {

namespace {

using nlohmann::json;

// The GameManager component of the scene's object tree, or null.
const json* FindLevelController(const json& node) {
    // Searches depth first, a node's own components before its children, and returns the first
    // match. The result points into the given tree, so that tree must outlive it.
    if (!node.is_object()) return nullptr;
    // The type is tested as a string through value() first, because indexing a const object with a
    // missing key is not allowed.
    if (auto components = node.find("components"); components != node.end() && components->is_array())
        for (const json& c : *components)
            if (c.is_object() && c.value("type", json()).is_string() && c["type"] == "GameManager") return &c;
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const json& child : *children)
            if (const json* found = FindLevelController(child)) return found;
    return nullptr;
}

// Fails on a missing field, a non-array or a non-string entry. In the last case out already holds
// the names read before it.
bool ReadNames(const json& controller, const char* field, std::vector<std::string>& out) {
    auto list = controller.find(field);
    if (list == controller.end() || !list->is_array()) return false;
    out.clear();
    for (const json& name : *list) {
        if (!name.is_string()) return false;
        out.push_back(name.get<std::string>());
    }
    return true;
}

// Holds a reference to the list, so the list must outlive it. The folder must match the prefix
// LevelLayout::Create loads from, or the file check would look in the wrong place.
struct Family {
    const std::vector<std::string>& names;
    const char* folder;  // under resources/
    std::string what;    // "Career levels", "trucks"
};

// Expects an index of zero or more, since the cast to size_t would turn a negative one into a huge
// position. With three trucks, index 3 is refused with "trucks 0 to 2", and index 2 goes on to the
// check that its file exists.
std::string CheckIndex(const std::string& name, int index, const Family& family, const std::string& assetsRoot) {
    const std::string given = name + " " + std::to_string(index);
    if (family.names.empty()) return given + " cannot be played: the content has no " + family.what;
    const int count = static_cast<int>(family.names.size());
    if (index >= count)
        return given + " is out of range: the content has " + family.what + " 0 to " + std::to_string(count - 1);
    const std::string resource = std::string(family.folder) + family.names[static_cast<size_t>(index)];
    const std::string file = assetsRoot + "/resources/" + resource + ".json";
    if (!std::filesystem::is_regular_file(file))
        return given + " cannot be played: it names " + resource + ", and " + file + " is not there";
    return {};
}

}  // namespace

// Sets error itself or leaves that to ReadJsonFile when it returns false; out may then be partly
// filled.
bool ReadPlayableContent(const std::string& assetsRoot, PlayableContent& out, std::string& error) {
    const std::string file = assetsRoot + "/scenes/GamePlay.json";
    json scene;
    if (!ReadJsonFile(file, scene, error)) return false;
    const json* controller = nullptr;
    if (auto objects = scene.find("objects"); scene.is_object() && objects != scene.end() && objects->is_array())
        for (const json& root : *objects)
            if ((controller = FindLevelController(root))) break;
    if (!controller) {
        error = file + ": no GameManager: the levels and trucks a run may choose cannot be known";
        return false;
    }
    for (auto [field, list] :
         {std::pair{"openWorldLevelsString", &out.openWorldLevels}, std::pair{"careerLevelsString", &out.careerLevels},
          std::pair{"trucksString", &out.trucks}}) {
        // An empty list passes here and is refused in CheckIndex, so content without Career levels
        // can still serve an Open World run.
        if (!ReadNames(*controller, field, *list)) {
            error = file + ": GameManager." + field + " is not a list of resource names";
            return false;
        }
    }
    return true;
}

std::string CheckStartChoice(const StartChoice& choice, int storedMode, const PlayableContent& content,
                             const std::string& assetsRoot, const ValueName& name) {
    // Negative values are refused first, which gives CheckIndex the range it relies on.
    for (auto [field, value] :
         {std::pair{"mode", choice.mode}, std::pair{"level", choice.level}, std::pair{"vehicle", choice.vehicle}})
        if (value && *value < 0)
            return name(field) + " " + std::to_string(*value) +
                   " is not an index: leave it out to keep the stored value";
    if (choice.mode && *choice.mode != keys::kOpenWorldMode && *choice.mode != keys::kCareerMode)
        return name("mode") + " " + std::to_string(*choice.mode) +
               " is not a mode: " + std::to_string(keys::kOpenWorldMode) + " is Open World, " +
               std::to_string(keys::kCareerMode) + " is Career";
    if (choice.level) {
        // A level index has meaning only within a mode. Without a requested mode the stored one
        // decides: level 4 with Career stored is looked up in careerLevels.
        const bool career = keys::IsCareer(choice.mode.value_or(storedMode));
        const Family levels = career ? Family{content.careerLevels, "Levels_Career/", "Career levels"}
                                     : Family{content.openWorldLevels, "OpenWorldLevels/", "Open World levels"};
        if (std::string problem = CheckIndex(name("level"), *choice.level, levels, assetsRoot); !problem.empty())
            return problem;
    }
    // The truck list is shared by both modes, so this check does not depend on the mode.
    if (choice.vehicle) {
        if (std::string problem =
                CheckIndex(name("vehicle"), *choice.vehicle, {content.trucks, "Trucks/", "trucks"}, assetsRoot);
            !problem.empty())
            return problem;
    }
    return {};
}

// Peeks at the store read-only and without creating it, so asking for the mode leaves no new file
// behind. An empty path or a store that does not open yields the key's fallback.
int StoredModeOf(const std::string& storePath) {
    if (storePath.empty()) return keys::Mode.fallback;
    SqliteOpenOptions peek;
    peek.create = false;
    peek.readOnly = true;
    SqliteOpenResult opened = TryOpenSqliteStore(storePath, peek);
    return opened.store ? keys::Mode.Get(*opened.store) : keys::Mode.fallback;
}

}  // namespace korveld
