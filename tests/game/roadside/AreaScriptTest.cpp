// Area streaming in a played level: each area scene is loaded once however
// many volumes name it, leaving unloads it, and the lighting scene comes once.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/roadside/AreaScript.h"

#include <algorithm>

using namespace korveld;
using korveld::testing::LevelWorld;

namespace {

struct Areas : ::testing::Test {
    LevelWorld world;
    GameManager* gm = nullptr;
    Vector3 home{0};

    // Open World level 0 streams no areas of its own.
    void SetUp() override {
        gm = world.StartLevel(0, 0);
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(world.WaitForLayout());
        world.Step(0.5);
        home = gm->vehicleObj->transform().position();
    }
    AreaScript* Area(const char* name, float x, const char* environment, const char* trees) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(home + Vector3(x, 0, 0));
        auto* box = o->AddComponent<BoxCollider>();
        box->size = Vector3(12, 8, 12);
        box->isTrigger = true;
        auto* area = o->AddComponent<AreaScript>();
        area->environmentStringToLoad = environment;
        area->treesStringToLoad = trees;
        return area;
    }
    void TruckAt(float x, int frames = 4) {
        gm->vehicleObj->transform().SetPositionAndRotation(home + Vector3(x, 0, 0), math::Identity());
        gm->vehicleObj->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
        for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60);
    }
    int Loaded(const std::string& scene) {
        const auto& scenes = world.scenes().loaded();
        return static_cast<int>(
            std::count_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s->name() == scene; }));
    }
    const std::vector<std::string>& List() { return gm->levelsStringsCurrentlyLoaded; }
};

using Names = std::vector<std::string>;

TEST_F(Areas, OverlappingAreasLoadASceneOnceAndLeavingEitherUnloadsIt) {
    Area("AreaA", 40, "Area_PRAGUE", "Trees Area_PRAGUE");
    Area("AreaB", 50, "Area_PRAGUE", "NULL");
    world.Step(0.1);
    EXPECT_EQ(List(), Names{"Lightning"});  // both areas asked; the list makes it once
    EXPECT_EQ(Loaded("Lightning"), 1);

    TruckAt(45);  // inside both
    EXPECT_EQ(List(), (Names{"Lightning", "Area_PRAGUE", "Trees Area_PRAGUE"}));
    world.Step(0.1);
    EXPECT_EQ(Loaded("Area_PRAGUE"), 1);
    EXPECT_EQ(Loaded("Trees Area_PRAGUE"), 1);

    TruckAt(56);  // has left A, still inside B
    EXPECT_EQ(List(), Names{"Lightning"});
    world.Step(0.1);
    EXPECT_EQ(Loaded("Area_PRAGUE"), 0);
    EXPECT_EQ(Loaded("Trees Area_PRAGUE"), 0);

    // Back into A: loaded again, once.
    TruckAt(40);
    world.Step(0.1);
    EXPECT_EQ(Loaded("Area_PRAGUE"), 1);
    EXPECT_EQ(Loaded("Trees Area_PRAGUE"), 1);
    EXPECT_EQ(Loaded("Lightning"), 1);
}

TEST_F(Areas, AnAreaWithoutTreesLoadsOnlyItsEnvironmentAndLeavingUnloadsIt) {
    LogCapture log;
    Area("Yard", 40, "YardNorth", "NULL");
    world.Step(0.1);
    TruckAt(40);
    world.Step(0.1);
    EXPECT_EQ(List(), (Names{"Lightning", "YardNorth"}));
    EXPECT_EQ(Loaded("YardNorth"), 1);
    TruckAt(0);
    world.Step(0.1);
    EXPECT_EQ(List(), Names{"Lightning"});
    EXPECT_EQ(Loaded("YardNorth"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Areas, LeavingBeforeTheLoadIsBuiltLeavesNothingLoaded) {
    Area("AreaA", 40, "Area_VIENNA", "Trees Area_VIENNA");
    world.Step(0.1);
    // Out again in the frame after the physics step that saw the truck come in:
    // the loads asked for then are still waiting to be built.
    for (int i = 0; i < 3 && List().size() == 1; ++i) TruckAt(40, 1);
    ASSERT_EQ(List(), (Names{"Lightning", "Area_VIENNA", "Trees Area_VIENNA"}));
    EXPECT_EQ(Loaded("Area_VIENNA"), 0);
    TruckAt(0, 2);
    world.Step(0.2);
    EXPECT_EQ(Loaded("Area_VIENNA"), 0);
    EXPECT_EQ(Loaded("Trees Area_VIENNA"), 0);
    TruckAt(40);
    world.Step(0.1);
    EXPECT_EQ(Loaded("Area_VIENNA"), 1);
}

}  // namespace
