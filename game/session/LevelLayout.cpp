#include "game/session/LevelLayout.h"

#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "game/map/MapPoints.h"

namespace korveld {

namespace {

// The entry of a list of resource names at a stored index; an index outside
// the list falls back to entry 0 with one error naming the list.
const std::string* Entry(const std::vector<std::string>& list, int index, const char* listName) {
    if (list.empty()) {
        Log::Error(std::string("GameManager.") + listName + " is empty: nothing to create");
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error(std::string("GameManager.") + listName + " has no entry " + std::to_string(index) + " (" +
                   std::to_string(list.size()) + " entries): using entry 0");
        index = 0;
    }
    return &list[static_cast<size_t>(index)];
}

// A resource created at a point's position and rotation (the origin without one).
GameObject* CreateAt(const std::string& path, const GameObject* point) {
    PrefabRef prefab = Resources::LoadPrefab(path);  // a missing or malformed file is reported there
    if (!prefab) return nullptr;
    return Instantiate(prefab, point ? point->transform().position() : Vector3(0),
                       point ? point->transform().rotation() : math::Identity());
}

}  // namespace

LaidOutLevel LevelLayout::Create(const LevelChoice& choice, const LevelResources& resources,
                                 const Ref<GameObject>& sceneVehicle) {
    LaidOutLevel laid;

    // The level, with the placement stored in its resource.
    GameObject* levelObject = nullptr;
    if (choice.career) {
        if (const std::string* name = Entry(resources.careerLevels, choice.level, "careerLevelsString"))
            levelObject = Resources::Load("Levels_Career/" + *name);
    } else if (const std::string* name = Entry(resources.openWorldLevels, choice.level, "openWorldLevelsString")) {
        levelObject = Resources::Load("OpenWorldLevels/" + *name);
    }
    if (levelObject) laid.levelInfo = levelObject->GetComponent<LevelInfo>();
    if (!laid.levelInfo) {
        Log::Error(levelObject ? "level resource \"" + levelObject->name + "\" has no LevelInfo: the level cannot start"
                               : std::string("no level could be created: the level cannot start"));
        return laid;
    }
    // Created but not yet started: the map points read the mode at their start.
    for (MapPointsController* points : levelObject->GetComponentsInChildren<MapPointsController>(true))
        points->openWorld = !choice.career;
    const LevelInfo& info = *laid.levelInfo;

    // The vehicle.
    const GameObject* start = info.startPos.Get();
    if (!start)
        Log::Error("LevelInfo.startPos of \"" + info.gameObject().name +
                   "\" is not set: the vehicle starts at the origin");
    switch (info.startingVehicleType) {
        case VehicleType::Truck:
            if (const std::string* truck = Entry(resources.trucks, choice.vehicle, "trucksString"))
                laid.vehicle = CreateAt("Trucks/" + *truck, start);
            break;
        case VehicleType::Forklifter: laid.vehicle = CreateAt("Trucks/ForkLifter", start); break;
        case VehicleType::Car:
            laid.vehicle = sceneVehicle;  // the vehicle placed in the scene
            break;
    }
    if (!laid.vehicle) Log::Error("level \"" + info.gameObject().name + "\" has no vehicle to drive");
    CheckTargetArrays(info);

    // The waiting trailer of an Open World level.
    if (!choice.career) {
        if (const std::string* trailer = Entry(resources.trailers, choice.vehicle % kTrailerCount, "trailersString")) {
            if (resources.trailers.size() < static_cast<size_t>(kTrailerCount))
                Log::Error("GameManager.trailersString needs at least five entries, has " +
                           std::to_string(resources.trailers.size()));
            laid.trailer = CreateAt("Trailers/" + *trailer, info.trailerPos.Get());
        }
    }
    return laid;
}

void LevelLayout::CheckTargetArrays(const LevelInfo& info) {
    auto check = [&info](const char* field, size_t count) {
        if (count > 0 && static_cast<int>(count) < info.levelTarget)
            Log::Error("LevelInfo." + std::string(field) + " of \"" + info.gameObject().name + "\" has " +
                       std::to_string(count) + " entries for levelTarget " + std::to_string(info.levelTarget));
    };
    check("checkPoints", info.checkPoints.size());
    check("vehiclePositions", info.vehiclePositions.size());
    check("fireExtinguishVehicles", info.fireExtinguishVehicles.size());
    check("beggars", info.beggars.size());
}

}  // namespace korveld
