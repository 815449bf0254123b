// Creating a level from the player's choices: the level resource for the mode
// and index, its LevelInfo, the vehicle at the level's start point and, in
// Open World, the trailer waiting at its trailer point. Objects only: the
// cameras, HUD, clock and intro stay with the level controller. Content that
// is missing or wrong is named in one error each and the level goes on as far
// as it can; a stored index outside its list falls back to entry 0.
#pragma once

#include "engine/core/GameObject.h"
#include "game/session/LevelInfo.h"

#include <string>
#include <vector>

namespace korveld {

struct LevelChoice {
    bool career = false;
    int level = 0;    // index within the mode's list
    int vehicle = 0;  // truck index; the trailer is vehicle modulo 5
};

// Resource names (the level controller's editor values): levels under
// "OpenWorldLevels/" and "Levels_Career/", trucks under "Trucks/", trailers
// under "Trailers/" (at least five).
struct LevelResources {
    const std::vector<std::string>& openWorldLevels;
    const std::vector<std::string>& careerLevels;
    const std::vector<std::string>& trucks;
    const std::vector<std::string>& trailers;
};

struct LaidOutLevel {
    Ref<LevelInfo> levelInfo;  // empty: no level could be created, nothing else was
    Ref<GameObject> vehicle;   // created for Truck and Forklifter levels; sceneVehicle for Car levels
    Ref<GameObject> trailer;   // Open World only
};

struct LevelLayout {
    static constexpr int kTrailerCount = 5;

    // Creates the level, its vehicle and (Open World) its trailer. The map
    // points of the level learn the mode before they start.
    static LaidOutLevel Create(const LevelChoice& choice, const LevelResources& resources,
                               const Ref<GameObject>& sceneVehicle);

    // Names an authored target array shorter than levelTarget (empty arrays
    // belong to other missions).
    static void CheckTargetArrays(const LevelInfo& info);
};

}  // namespace korveld
