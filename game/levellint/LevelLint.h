// LevelLint: checks authored levels before anyone plays them. A level is read
// from its resource without being started (nothing in it wakes), against the
// driving world of its mode, which is built once per mode with its navigation
// mesh. Each fault is one LintProblem; an empty list means the levels are sound.
//
// What a level must satisfy:
//  - its resource loads without an error or warning and its root has LevelInfo;
//  - every target array it fills has at least levelTarget entries, none empty,
//    and the arrays its mission reads (fire: vehiclePositions and
//    fireExtinguishVehicles; food: vehiclePositions and beggars) are filled;
//  - every trigger volume carries a tag of StaticObjects, or a roadside
//    actor that reacts to entries itself (toll plaza, area, door, prop);
//  - cameraAnimPositions has both points of every entry and one entry for
//    the intro and for each approach that flies the camera;
//  - the start point, the trailer point (Open World), the checkpoints, the
//    bays, and the toll plazas and barriers lie on the navigation mesh and
//    above a road;
//  - the scenes its areas stream, and "Lightning", are in the content;
//  - pathTriggersObj, parkingPoint and connectingAnimObj are saved hidden,
//    and the walkers of the people to feed are saved switched off, each with
//    waypoints to walk.
#pragma once

#include <string>
#include <vector>

namespace korveld {

struct LintProblem {
    std::string level;   // the resource: "Levels_Career/CareerLevel3"
    std::string object;  // path from the level root ("CheckPoints/CheckPoint1"); the root's name for the level itself
    std::string field;   // "LevelInfo.parkingPoint", "tag", "position"
    std::string message;
    // "level: object: field: message"
    std::string Line() const;
};

class LevelLint {
public:
    // Career levels live under "Levels_Career/", Open World ones under "OpenWorldLevels/".
    static std::string ResourceOf(bool career, const std::string& name);

    // Builds the mode's driving world in the current world (once per world
    // and mode); false with a problem when it cannot be built.
    static bool BuildDrivingWorld(bool career, std::vector<LintProblem>& out);

    // Checks one level resource against the driving world built before.
    static void LintLevel(bool career, const std::string& name, std::vector<LintProblem>& out);

    // Builds the world and checks every named level of the mode.
    static std::vector<LintProblem> LintMode(bool career, const std::vector<std::string>& names);
};

}  // namespace korveld
