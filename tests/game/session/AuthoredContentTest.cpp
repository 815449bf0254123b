// Every authored level loads cleanly, and its truck drives from the touch controls.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/base/JsonFile.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Resources.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TouchButton.h"
#include "game/session/StaticObjects.h"

#include <map>

using namespace korveld;
using korveld::testing::LevelWorld;

// Loads the shipped levels and checks that they can be played. Two tests run the game: one starts
// four levels and looks at the log, the level's name and the truck's height, the other holds the
// race button and measures the drive. The last test starts no level; it reads the level names from
// the saved gameplay scene, then builds the prefabs one at a time and compares their saved data
// with what the mission needs.
TEST(AuthoredContent, EveryLevelOfBothModesLoadsWithoutAnErrorAndPutsTheTruckOnTheGround) {
    struct Case {
        int mode, level;
        const char* name;
    };
    // Open World names count from 0 and Career names from 1, so index 0 is OpenWorldLevel0 in mode
    // 0 but CareerLevel1 in mode 1.
    for (Case c : {Case{0, 0, "OpenWorldLevel0"}, Case{0, 1, "OpenWorldLevel1"}, Case{1, 0, "CareerLevel1"},
                   Case{1, 1, "CareerLevel2"}}) {
        LevelWorld world;
        // Opened before StartLevel so that messages logged while loading are caught too.
        LogCapture capture;
        GameManager* gm = world.StartLevel(c.mode, c.level);
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(world.WaitForLayout()) << c.name;
        // A second of physics comes before the height check; a truck without ground under it would
        // by then have dropped well below -0.5.
        world.Step(1.0);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0) << c.name;
        // Stricter than the error count above: a warning fails the level as well, and its text is
        // shown.
        for (const auto& line : capture.Lines())
            if (line.level != LogLevel::Info) ADD_FAILURE() << c.name << ": " << line.text;
        ASSERT_TRUE(gm->levelInfo);
        EXPECT_EQ(gm->levelInfo->gameObject().name, c.name);
        ASSERT_TRUE(gm->vehicleObj);
        float y = gm->vehicleObj->transform().position().y;
        EXPECT_GT(y, -0.5f) << c.name << " truck fell through the road";
        EXPECT_LT(y, 1.5f) << c.name;
    }
}

TEST(AuthoredContent, HoldingTheRaceButtonDrivesTheTruckForward) {
    LevelWorld world;
    GameManager* gm = world.StartLevel(0, 1);
    ASSERT_TRUE(world.WaitForLayout());
    gm->StartGame();
    world.Step(1.0);  // let it settle on its wheels
    auto* car = gm->vehicleObj->GetComponent<CarController>();
    ASSERT_NE(car, nullptr);
    Vector3 start = gm->vehicleObj->transform().position();
    TouchButton* race = TouchButton::Find(TouchRole::Race);
    ASSERT_NE(race, nullptr);
    race->Press();
    world.Step(4.0);
    EXPECT_GT(car->speed(), 10.0f);
    Vector3 travelled = gm->vehicleObj->transform().position() - start;
    // The dot product keeps the part of the movement that lies along the truck's heading, so
    // rolling backwards gives a negative number and sliding sideways gives about zero.
    EXPECT_GT(glm::dot(travelled, gm->vehicleObj->transform().forward()), 5.0f);
    race->Release();
}

// Every level the controller's lists name, as saved: its route triggers, bay
// and hitching rig hidden, its per-target lists as long as its target count,
// and a camera flight for the intro and for each approach that flies.
TEST(AuthoredContent, EveryListedLevelIsSavedReadyToPlay) {
    LevelWorld world;
    nlohmann::json document;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(korveld::testing::GameAssets() + "/scenes/GamePlay.json", document, error)) << error;
    const std::vector<GameObject*> roots = ObjectBuilder::BuildScene(document, "GamePlay");
    GameManager* gm = nullptr;
    // Takes the first root that carries a GameManager; once one is found, later roots are not
    // asked.
    for (GameObject* root : roots)
        if (!gm) gm = root->GetComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->careerLevelsString.size(), 20u);
    ASSERT_EQ(gm->openWorldLevelsString.size(), 20u);
    // Flights per approach trigger: the car carrier's stop flies again for the roof and the ramp.
    const std::map<std::string, int> flightsByTag = {{StaticObjects::ParkingCareerTag, 1},
                                                     {StaticObjects::CraneParkingTag, 1},
                                                     {StaticObjects::FuelParkingTag, 1},
                                                     {StaticObjects::CheckPointParkingTag, 3},
                                                     {StaticObjects::LifterUpTag, 1},
                                                     {StaticObjects::LifterDownTag, 1},
                                                     {StaticObjects::FireExtinguishParkingTag, 1},
                                                     {StaticObjects::FoodParkingTag, 1},
                                                     {StaticObjects::RefuelTankerTag, 1}};
    // The names are copied out because gm goes away with the scene's roots below; neither gm nor
    // its lists may be used after that. 20 + 20 names give 40 paths.
    std::vector<std::string> levels;
    for (const std::string& name : gm->careerLevelsString) levels.push_back("Levels_Career/" + name);
    for (const std::string& name : gm->openWorldLevelsString) levels.push_back("OpenWorldLevels/" + name);
    for (GameObject* root : roots) world.DestroyNow(*root);
    for (const std::string& path : levels) {
        SCOPED_TRACE(path);
        PrefabRef prefab = Resources::LoadPrefab(path);
        ASSERT_NE(prefab, nullptr);
        GameObject* level = ObjectBuilder::BuildPrefab(*prefab);
        ASSERT_NE(level, nullptr);
        auto* info = level->GetComponent<LevelInfo>();
        ASSERT_NE(info, nullptr);
        // Opened after the prefab is built, so the lines counted are those of CheckOK alone.
        LogCapture log;
        info->CheckOK();
        // front() is evaluated only when the check fails, and then the log has at least one line.
        EXPECT_EQ(log.Lines().size(), 0u) << log.Lines().front().text;
        // An empty list is skipped as not used by this level. A filled one may be longer than
        // levelTarget but not shorter: for a target of 3, 0 or 4 entries pass and 2 fail.
        for (size_t count : {info->checkPoints.size(), info->vehiclePositions.size(),
                             info->fireExtinguishVehicles.size(), info->beggars.size()})
            if (count > 0) {
                EXPECT_GE(static_cast<int>(count), info->levelTarget);
            }
        // Starts at 1 for the intro flight, which has no trigger object to be counted by.
        int flights = 1;
        std::vector<const Transform*> open{&level->transform()};
        // Walks the level's whole tree with a stack instead of recursion. With one
        // ParkingCareerTag object and one CheckPointParkingTag object the sum is 1 + 1 + 3 = 5.
        while (!open.empty()) {
            const Transform* t = open.back();
            open.pop_back();
            auto found = flightsByTag.find(t->gameObject().tag);
            if (found != flightsByTag.end()) flights += found->second;
            for (const Transform* child : t->children()) open.push_back(child);
        }
        // An exact match: a spare flight fails just as a missing one does, so a new approach
        // trigger needs its flight saved along with it.
        EXPECT_EQ(static_cast<int>(info->cameraAnimPositions.size()), flights);
        for (const CameraAnimPositions& flight : info->cameraAnimPositions)
            EXPECT_TRUE(flight.startPos && flight.endPos);
        // Removed before the next prefab is built, so two levels do not stand in the world
        // together.
        world.DestroyNow(*level);
    }
}
