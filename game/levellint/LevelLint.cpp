// Index: [Tags] [World] [Level] [Checks]
#include "game/levellint/LevelLint.h"

#include "engine/base/JsonFile.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/roadside/AreaScript.h"
#include "game/roadside/DoorAnim.h"
#include "game/roadside/MoveBeggar.h"
#include "game/roadside/PropScript.h"
#include "game/roadside/ToolPlazaCounter.h"
#include "game/session/CarLoader.h"
#include "game/session/LevelInfo.h"
#include "game/session/StaticObjects.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

namespace korveld {

// Joins the four parts in a fixed order, from the level down to the message, so that one problem
// fills one line.
std::string LintProblem::Line() const { return level + ": " + object + ": " + field + ": " + message; }

// ResourceOf(true, "Level1") gives "Levels_Career/Level1". LintLevel uses the result both to load
// the prefab and as the level label of its problems.
std::string LevelLint::ResourceOf(bool career, const std::string& name) {
    return (career ? "Levels_Career/" : "OpenWorldLevels/") + name;
}

namespace {

using S = StaticObjects;

// [SECTION] Tags

const std::set<std::string>& KnownTags() {
    // Triggers() reports a trigger whose tag is missing from this set unless a component on the
    // object answers for it. A new tag that the game reacts to has to be added here as well.
    static const std::set<std::string> tags{S::PlayerTag,
                                            S::TrafficCar,
                                            S::PathSoundTag,
                                            S::Vehicle,
                                            S::ParkingPointTag,
                                            S::ParkingCareerTag,
                                            S::CraneParkingTag,
                                            S::FuelParkingTag,
                                            S::LoaderParkingTag,
                                            S::WoodenParkingTag,
                                            S::FireExtinguishParkingTag,
                                            S::FoodParkingTag,
                                            S::RefuelTankerTag,
                                            S::LifterUpTag,
                                            S::LifterDownTag,
                                            S::WaterTag,
                                            S::PoliceTag,
                                            S::HurdleTag,
                                            S::TrailerConnectorTag,
                                            S::CheckPointTag,
                                            S::CheckPointParkingTag};
    return tags;
}

// Approaches whose sequence flies the camera through the level's next flight.
const std::set<std::string>& FlyingApproachTags() {
    // CameraFlights() adds one needed flight per trigger with one of these tags. An approach that
    // flies the camera but is missing here makes the level's required count too low.
    static const std::set<std::string> tags{S::ParkingCareerTag,         S::CraneParkingTag, S::FuelParkingTag,
                                            S::CheckPointParkingTag,     S::LifterUpTag,     S::LifterDownTag,
                                            S::FireExtinguishParkingTag, S::FoodParkingTag,  S::RefuelTankerTag};
    return tags;
}

// Volumes the truck drives into and stops in or passes: they must be on a
// road. (The car carrier's deck volumes sit on the trailer, not on a road.)
const std::set<std::string>& BayTags() {
    // A subset of KnownTags(): Points() tests these volumes against the road, while a tag found
    // just in the larger set gets no position check.
    static const std::set<std::string> tags{S::ParkingPointTag, S::ParkingCareerTag,     S::CraneParkingTag,
                                            S::FuelParkingTag,  S::WoodenParkingTag,     S::FireExtinguishParkingTag,
                                            S::FoodParkingTag,  S::RefuelTankerTag,      S::LifterUpTag,
                                            S::LifterDownTag,   S::CheckPointParkingTag, S::CheckPointTag};
    return tags;
}

// A volume whose own component answers entries, so it needs no tag.
bool ReactsItself(const GameObject& o) {
    return o.GetComponent<ToolPlazaCounter>() || o.GetComponent<AreaScript>() || o.GetComponent<DoorAnim>() ||
           o.GetComponent<PropScript>();
}

// [SECTION] World

constexpr float kNavReach = 4;          // metres searched around a point for the mesh
// Smaller than kNavReach on purpose: a point 3 m off the mesh is still found by the search, so the
// message can name the nearest mesh position instead of saying there is none.
constexpr float kNavHorizontal = 1.5f;  // metres off the mesh, sideways, that still count as on it
constexpr float kRayLift = 3;           // metres above the point a road ray starts
constexpr float kRayDepth = 12;         // metres below the point it reaches: volumes stand up to that tall

// Looks at the given array's own entries and not at their children; the first match wins. Anything
// that is not an array gives null.
const nlohmann::json* FindNode(const nlohmann::json& nodes, const std::string& name) {
    if (!nodes.is_array()) return nullptr;
    for (const nlohmann::json& n : nodes)
        if (n.is_object() && n.value("name", std::string()) == name) return &n;
    return nullptr;
}

// The Open World: the object the GamePlay scene's level controller names as `env`.
bool BuildOpenWorld(std::vector<LintProblem>& out) {
    // The scene is read as plain JSON instead of being loaded, so just the Open World object gets
    // built and the rest of GamePlay stays out of the lint world.
    const std::string file = World::Current().assetsRoot() + "/scenes/GamePlay.json";
    // Returns false so that a failing step can report and leave the function in one statement.
    auto problem = [&](const std::string& field, const std::string& message) {
        out.push_back({"scenes/GamePlay", "GameManager", field, message});
        return false;
    };
    nlohmann::json scene;
    std::string error;
    if (!ReadJsonFile(file, scene, error)) return problem("file", error);
    const nlohmann::json* objects = scene.is_object() && scene.contains("objects") ? &scene["objects"] : nullptr;
    std::string envName;
    // Searches depth first through the children, since the level controller may sit at any depth.
    // Once a name is found the remaining calls return at once, so the first usable reference wins.
    std::function<void(const nlohmann::json&)> findEnv = [&](const nlohmann::json& node) {
        if (!node.is_object() || !envName.empty()) return;
        if (node.contains("components") && node["components"].is_array())
            for (const nlohmann::json& c : node["components"])
                if (c.is_object() && c.value("type", std::string()) == "GameManager" && c.contains("env") &&
                    c["env"].is_object() && c["env"].value("ref", nlohmann::json()).is_string())
                    envName = c["env"]["ref"].get<std::string>();
        if (node.contains("children") && node["children"].is_array())
            for (const nlohmann::json& child : node["children"]) findEnv(child);
    };
    if (objects)
        for (const nlohmann::json& root : *objects) findEnv(root);
    // A scene without an "objects" entry also ends here, because then nothing was searched.
    if (envName.empty()) return problem("env", "the level controller names no Open World object");
    // The controller may be nested, but the object it names is looked up among the scene's roots
    // alone.
    const nlohmann::json* node = objects ? FindNode(*objects, envName) : nullptr;
    if (!node) return problem("env", "names \"" + envName + "\", which is no root object of the scene");
    // The JSON node is wrapped as a prefab made in memory, which lets the ordinary Instantiate
    // build it. The path is put together from the scene and object names.
    auto prefab = std::make_shared<Prefab>();
    prefab->path = "GamePlay/" + envName;
    prefab->file = file;
    prefab->document = *node;
    GameObject* env = Instantiate(prefab);
    if (!env) return problem("env", "\"" + envName + "\" could not be built");
    env->SetActive(true);  // saved hidden; shown, its surface bakes the mesh
    return true;
}

// [SECTION] Level

std::string PathOf(const GameObject& o, const GameObject& root) {
    // The root's name is left out for everything below it: Level3 > Bays > Bay1 gives "Bays/Bay1".
    // The root itself gives its own name, so the path is not empty for it.
    if (&o == &root) return root.name;
    std::string path = o.name;
    for (const Transform* t = o.transform().parent(); t && &t->gameObject() != &root; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// Visits a parent before its children. There is no early stop, and a visitor must not add or
// remove children, because the list is being iterated.
void Walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (Transform* child : o.transform().children()) Walk(child->gameObject(), visit);
}

std::string Position(const Vector3& p) {
    char text[96];
    // One decimal is enough to find the spot in an editor. snprintf cuts the text to the buffer if
    // extreme coordinates make it longer.
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", double(p.x), double(p.y), double(p.z));
    return text;
}

// Checks one built level and appends what it finds. It holds references to the level's root and to
// the problem list, so both must outlive it, and the driving world must already stand because the
// road checks cast rays into it.
class LevelCheck {
public:
    LevelCheck(bool career, std::string level, GameObject& root, std::vector<LintProblem>& out)
        : career_(career), level_(std::move(level)), root_(root), out_(out) {}

    // The checks do not depend on each other and change nothing in the level, so their order
    // decides just the order of the report.
    void Run(const LevelInfo& info) {
        TargetArrays(info);
        Triggers();
        CameraFlights(info);
        Points(info);
        SavedHidden(info);
        AreaScenes();
    }

private:
    // A null object means that the fault belongs to the level as a whole, and it is reported under
    // the root's name.
    void Problem(const GameObject* o, const std::string& field, const std::string& message) {
        out_.push_back({level_, o ? PathOf(*o, root_) : root_.name, field, message});
    }

    // [SECTION] Checks

    void TargetArrays(const LevelInfo& info) {
        // These lists are expected to hold one entry per target. For levelTarget 3, a list of two
        // is reported; a list of four is not, though each of its entries must still be set.
        const int target = info.levelTarget;
        auto check = [&](const char* name, const std::vector<Ref<GameObject>>& list, bool required) {
            const std::string field = std::string("LevelInfo.") + name;
            // An optional list may be left out entirely, but once it has an entry it must cover
            // the whole target.
            if (list.empty() && !required) return;
            // The size is cast to int so that the comparison stays signed; a negative target would
            // otherwise turn into a huge unsigned number.
            if (static_cast<int>(list.size()) < target)
                Problem(nullptr, field,
                        "has " + std::to_string(list.size()) + " entries for levelTarget " + std::to_string(target));
            for (size_t i = 0; i < list.size(); ++i)
                if (!list[i]) Problem(nullptr, field + "[" + std::to_string(i) + "]", "is not set");
        };
        const bool fire = HasTrigger(S::FireExtinguishParkingTag);
        const bool food = HasTrigger(S::FoodParkingTag);
        // Needed beside the size test: with levelTarget 0 an empty required list passes, since 0
        // is not less than 0.
        if ((fire || food) && target < 1)
            Problem(nullptr, "LevelInfo.levelTarget",
                    std::to_string(target) + ": a fire or food mission needs 1 or more");
        check("checkPoints", info.checkPoints, false);
        check("vehiclePositions", info.vehiclePositions, fire || food);
        check("fireExtinguishVehicles", info.fireExtinguishVehicles, fire);
        check("beggars", info.beggars, food);
        for (size_t i = 0; i < info.beggars.size(); ++i) {
            // An unset entry was already reported by check() above, and there is no object here to
            // look into.
            if (!info.beggars[i]) continue;
            const MoveBeggar* walker = info.beggars[i]->GetComponent<MoveBeggar>();
            // Three separate faults keep the person standing: no MoveBeggar, no waypoints object,
            // or a waypoints object without children. The last two share a branch, and the message
            // tells them apart.
            if (!walker)
                Problem(info.beggars[i].Get(), "LevelInfo.beggars[" + std::to_string(i) + "]",
                        "carries no MoveBeggar: the person never walks to the truck");
            else if (!walker->waypoints || walker->waypoints->transform().children().empty())
                Problem(info.beggars[i].Get(), "MoveBeggar.waypoints",
                        walker->waypoints ? "\"" + walker->waypoints->name + "\" has no waypoints: the person stays"
                                          : std::string("is not set: the person stays"));
        }
    }

    bool HasTrigger(const std::string& tag) {
        bool found = false;
        Walk(root_, [&](GameObject& o) {
            if (o.CompareTag(tag) && HasTriggerCollider(o)) found = true;
        });
        return found;
    }

    // One trigger among several colliders is enough, so an object may carry solid colliders as
    // well.
    static bool HasTriggerCollider(const GameObject& o) {
        for (Collider* c : o.GetComponents<Collider>())
            if (c->isTrigger) return true;
        return false;
    }

    void Triggers() {
        Walk(root_, [&](GameObject& o) {
            // Three ways out: the object has no trigger, its tag is known, or one of its own
            // components reacts. What remains is a volume that the truck would enter without
            // effect.
            if (!HasTriggerCollider(o) || KnownTags().count(o.tag) || ReactsItself(o)) return;
            Problem(
                &o, "tag",
                "trigger tagged \"" + o.tag + "\": no known tag and no roadside actor, so entering it does nothing");
        });
    }

    // The level consumes one flight for the intro and one per flying approach. Two such bays and a
    // carrier car marked as last need 1 + 2 + 1 = 4 entries.
    void CameraFlights(const LevelInfo& info) {
        int approaches = 0;
        Walk(root_, [&](GameObject& o) {
            // The tag and the CarLoader are counted separately, so an object with both adds two. A
            // car marked both second and last adds one.
            if (HasTriggerCollider(o) && FlyingApproachTags().count(o.tag)) ++approaches;
            // The car carrier's second and last cars end in a flight each.
            if (const CarLoader* car = o.GetComponent<CarLoader>(); car && (car->isSecondCar || car->isLastCar))
                ++approaches;
        });
        const size_t needed = 1 + static_cast<size_t>(approaches);
        if (info.cameraAnimPositions.size() < needed)
            Problem(nullptr, "LevelInfo.cameraAnimPositions",
                    "has " + std::to_string(info.cameraAnimPositions.size()) + " of the " + std::to_string(needed) +
                        " flights the level needs (the intro and one per approach or carrier deck that flies the "
                        "camera: " +
                        std::to_string(approaches) + ")");
        // Each entry present needs both ends, including entries beyond the needed number.
        for (size_t i = 0; i < info.cameraAnimPositions.size(); ++i) {
            const std::string field = "LevelInfo.cameraAnimPositions[" + std::to_string(i) + "]";
            if (!info.cameraAnimPositions[i].startPos) Problem(nullptr, field + ".startPos", "is not set");
            if (!info.cameraAnimPositions[i].endPos) Problem(nullptr, field + ".endPos", "is not set");
        }
    }

    // The point, or the volume centred on it, stands on a road: the first
    // surface below it is a road, and the mesh lies there.
    void OnRoad(const GameObject& o, const std::string& field) {
        // Makes two independent tests, the surface below and the navigation mesh, so one badly
        // placed object can give two problems.
        const Vector3 p = o.transform().position();
        // The start is lifted so that a point lying exactly on the road, or slightly under it,
        // still meets the surface from above. For a point at height 0 the ray runs from 3 down to
        // -12.
        const auto ray = Physics::Raycast(p + Vector3(0, kRayLift, 0), Vector3(0, -1, 0), kRayLift + kRayDepth);
        const GameObject* below = ray && ray->collider ? &ray->collider->gameObject() : nullptr;
        // Area 0 is what counts as road here. A surface without a NavMeshArea fails just like one
        // with another area, and so does finding nothing at all.
        if (!below || !below->GetComponent<NavMeshArea>() || below->GetComponent<NavMeshArea>()->area != 0)
            Problem(&o, field,
                    "position " + Position(p) + " is not above a road (below it: " +
                        (below ? "\"" + below->name + "\"" : std::string("nothing")) + ")");
        // A tall volume is judged where it meets the ground.
        const Vector3 ground = ray ? ray->point : p;
        const auto hit = Navigation::SamplePosition(ground, kNavReach, 1);
        if (!hit) {
            Problem(&o, field,
                    "position " + Position(p) + " is not on the navigation mesh (none within " +
                        std::to_string(int(kNavReach)) + " m of " + Position(ground) + ")");
        } else {
            // Height is left out, because a volume's centre may be metres above the mesh. An
            // offset of 1.2 m in x and 0.5 m in z makes 1.3 m and passes; 2 m in x alone is
            // reported.
            const float sideways = glm::length(Vector2(hit->position.x - p.x, hit->position.z - p.z));
            if (sideways > kNavHorizontal)
                Problem(&o, field,
                        "position " + Position(p) + " is not on the navigation mesh (nearest point " +
                            Position(hit->position) + ")");
        }
    }

    // An unset optional point is silently accepted, but any point that is set has to stand on a
    // road.
    void Point(const Ref<GameObject>& point, const std::string& field, bool required) {
        if (point)
            OnRoad(*point, field);
        else if (required)
            Problem(nullptr, field, "is not set");
    }

    void Points(const LevelInfo& info) {
        Point(info.startPos, "LevelInfo.startPos", true);
        // Career levels may leave the trailer position unset; Open World levels may not.
        Point(info.trailerPos, "LevelInfo.trailerPos", !career_);
        for (size_t i = 0; i < info.checkPoints.size(); ++i)
            Point(info.checkPoints[i], "LevelInfo.checkPoints[" + std::to_string(i) + "]", false);
        Point(info.parkingPoint, "LevelInfo.parkingPoint", false);
        Point(info.craneParkingPoint, "LevelInfo.craneParkingPoint", false);
        // Objects already checked through LevelInfo are remembered so that the walk below does not
        // report them a second time under another field. Unset references add a null, which
        // matches no visited object.
        std::set<const GameObject*> named{info.parkingPoint.Get(), info.craneParkingPoint.Get()};
        for (const Ref<GameObject>& c : info.checkPoints) named.insert(c.Get());
        Walk(root_, [&](GameObject& o) {
            if (named.count(&o) || !HasTriggerCollider(o)) return;
            // Bays, checkpoints, and the plazas and barriers the truck drives through.
            if (BayTags().count(o.tag) || o.GetComponent<ToolPlazaCounter>() || o.GetComponent<DoorAnim>())
                OnRoad(o, "position");
        });
    }

    void AreaScenes() {
        bool anyArea = false;
        auto exists = [](const std::string& scene) {
            // The overload with an error code makes a failed lookup count as a missing scene
            // instead of throwing and ending the whole run.
            std::error_code ec;
            return std::filesystem::is_regular_file(World::Current().assetsRoot() + "/scenes/" + scene + ".json", ec);
        };
        Walk(root_, [&](GameObject& o) {
            const AreaScript* area = o.GetComponent<AreaScript>();
            if (!area) return;
            anyArea = true;
            if (area->environmentStringToLoad.empty())
                Problem(&o, "AreaScript.environmentStringToLoad", "is empty: the area streams nothing");
            else if (!exists(area->environmentStringToLoad))
                Problem(&o, "AreaScript.environmentStringToLoad",
                        "names the scene \"" + area->environmentStringToLoad + "\", which the content does not have");
            // Trees are optional: kNoScene says that the area has none, and any other name must
            // match a scene file.
            if (area->treesStringToLoad != AreaScript::kNoScene && !exists(area->treesStringToLoad))
                Problem(&o, "AreaScript.treesStringToLoad",
                        "names the scene \"" + area->treesStringToLoad + "\", which the content does not have (\"" +
                            AreaScript::kNoScene + "\" for none)");
        });
        // The lighting scene is shared by the areas, so it is checked once per level, and just
        // when the level has an area.
        if (anyArea && !exists(AreaScript::kLightingScene))
            Problem(nullptr, "AreaScript",
                    std::string("the areas load the scene \"") + AreaScript::kLightingScene +
                        "\", which the content does not have");
    }

    void SavedHidden(const LevelInfo& info) {
        auto hidden = [&](const Ref<GameObject>& o, const char* field) {
            // Tests the object's own flag and not its parents', because the saved state of this
            // object is what matters. An unset reference passes.
            if (o && o->activeSelf())
                Problem(o.Get(), std::string("LevelInfo.") + field, "is saved shown; it must be saved hidden");
        };
        hidden(info.pathTriggersObj, "pathTriggersObj");
        hidden(info.parkingPoint, "parkingPoint");
        hidden(info.connectingAnimObj, "connectingAnimObj");
        Walk(root_, [&](GameObject& o) {
            // Here the component's switch counts, not the object's: the person may be visible from
            // the start but must not walk yet.
            if (MoveBeggar* walker = o.GetComponent<MoveBeggar>(); walker && walker->enabled())
                Problem(&o, "MoveBeggar.enabled",
                        "is saved on; the food approach switches it on, or the person walks at the start");
        });
    }

    bool career_;
    std::string level_;
    GameObject& root_;
    std::vector<LintProblem>& out_;
};

}  // namespace

// Leaves the built world standing for the caller. It has to succeed before LintLevel runs, since
// the road and mesh checks look at what it built.
bool LevelLint::BuildDrivingWorld(bool career, std::vector<LintProblem>& out) {
    if (!career) return BuildOpenWorld(out);
    if (!World::Current().scenes().LoadNow("Environment", LoadSceneMode::Additive)) {
        out.push_back({"scenes/Environment", "Environment", "file", "the Career world could not be loaded"});
        return false;
    }
    return true;
}

void LevelLint::LintLevel(bool career, const std::string& name, std::vector<LintProblem>& out) {
    const std::string resource = ResourceOf(career, name);
    GameObject* root = nullptr;
    // Counts the log lines turned into problems, so that the general message further down is added
    // just when nothing else explained the failure.
    size_t said = 0;
    {
        // Whatever reading and building the file says is a fault of the level.
        LogCapture capture;
        // Loading and building both run inside the capture, so a warning from either is reported
        // under this level. The capture ends with the block, before the checks start.
        if (PrefabRef prefab = Resources::LoadPrefab(resource)) root = ObjectBuilder::BuildPrefab(*prefab);
        for (const LogLine& line : capture.Lines())
            if (line.level != LogLevel::Info) {
                // A warning does not stop the lint: if a root was built all the same, the checks
                // still run on it.
                out.push_back({resource, name, "file", line.text});
                ++said;
            }
    }
    if (!root) {
        if (said == 0) out.push_back({resource, name, "file", "the level resource could not be built"});
        return;
    }
    if (const LevelInfo* info = root->GetComponent<LevelInfo>())
        LevelCheck(career, resource, *root, out).Run(*info);
    else
        out.push_back({resource, root->name, "LevelInfo", "the level root has no LevelInfo"});
    // Removed at once and not left for later, because the next level's road rays could otherwise
    // hit this level's colliders.
    DestroyImmediate(root);
}

std::vector<LintProblem> LevelLint::LintMode(bool career, const std::vector<std::string>& names) {
    std::vector<LintProblem> out;
    if (names.empty()) return out;  // no world to build for a mode without levels
    // Without a driving world each point would be reported as off the road, so the world's own
    // problem is returned alone.
    if (!BuildDrivingWorld(career, out)) return out;
    // The world is built once and shared, while each level is built, checked and destroyed in
    // turn.
    for (const std::string& name : names) LintLevel(career, name, out);
    return out;
}

}  // namespace korveld
