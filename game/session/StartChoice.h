// Which level and truck a run may start with, read from the content at run
// time: the level controller's lists in the GamePlay scene (openWorldLevelsString,
// careerLevelsString, trucksString) say what each index plays, and each entry
// must name a resource that is there (OpenWorldLevels/, Levels_Career/,
// Trucks/). The Trucks/ folder also holds vehicles that no index chooses (the
// forklift of Forklifter levels), so the lists, not the folder, give the range.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korveld {

struct PlayableContent {
    std::vector<std::string> openWorldLevels, careerLevels, trucks;  // resource names by index
};

// Reads the GamePlay scene under `assetsRoot`. False with a message naming the
// file when it cannot be read or has no level controller with the three lists.
bool ReadPlayableContent(const std::string& assetsRoot, PlayableContent& out, std::string& error);

// The start a run asks for; an absent value keeps what the store holds.
struct StartChoice {
    std::optional<int> mode, level, vehicle;
};

// Names a value's origin in messages: "--level" for an option, or
// "run.json: \"level\"" for a scenario file.
using ValueName = std::function<std::string(const std::string& field)>;

// Empty when every given value can be played; else one message saying which
// value is wrong and what the content offers. A given level belongs to the
// given mode, else to `storedMode`.
std::string CheckStartChoice(const StartChoice& choice, int storedMode, const PlayableContent& content,
                             const std::string& assetsRoot, const ValueName& name);

// The mode a store file holds, read without changing the file; the default
// mode when there is no file or it cannot be read (its open reports why later).
int StoredModeOf(const std::string& storePath);

}  // namespace korveld
