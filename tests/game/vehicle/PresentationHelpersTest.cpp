// The minimap camera, scene call-backs, the shadow switch and the detail-level helper.
#include "game/session/LevelTestSupport.h"

#include "engine/platform/QualitySettings.h"
#include "game/vehicle/CameraHelpers.h"
#include "game/vehicle/LODTestingScript.h"
#include "game/vehicle/OnActionCallBack.h"
#include "game/vehicle/StatsManager.h"

using namespace korveld;
using korveld::testing::LevelWorld;

// The world has to run first: the truck and the minimap camera are looked up after half a second
// of frames. The camera must share the truck's x and z and differ in y by 20, each within 0.3.
TEST(PresentationHelpers, TheMinimapCameraStaysTwentyUnitsAboveTheDrivenTruck) {
    LevelWorld world;
    GameManager* gm = world.StartLevel(0, 1);
    world.Step(0.5);
    ASSERT_TRUE(gm->isEnvironmentLoaded);  // the Open World marker woke with the world
    GameObject* minimap = GameObject::Find("MiniMapCamera");
    ASSERT_NE(minimap, nullptr);
    Vector3 truck = gm->vehicleObj->transform().position();
    Vector3 cam = minimap->transform().position();
    EXPECT_NEAR(cam.x, truck.x, 0.3);
    EXPECT_NEAR(cam.y - truck.y, 20, 0.3);
    EXPECT_NEAR(cam.z, truck.z, 0.3);
}

// The object is hidden before the component is added, so the first activation counts as a showing.
// Show, hide, show then gives 2 shown and 1 hidden.
TEST(PresentationHelpers, CallBacksRunWhenTheirObjectIsShownAndHidden) {
    korveld::testing::TestWorld world;
    GameObject* o = GameObject::Create("Marker");
    o->SetActive(false);
    auto* callbacks = o->AddComponent<OnActionCallBack>();
    int shown = 0, hidden = 0;
    // The connections are declared after the counters, so they are destroyed before the integers
    // their lambdas hold by reference.
    ScopedConnection showing = callbacks->shownEvents.Connect([&] { ++shown; });
    ScopedConnection hiding = callbacks->hiddenEvents.Connect([&] { ++hidden; });
    o->SetActive(true);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 1);
}

TEST(PresentationHelpers, TheShadowObjectFollowsTheShadowSetting) {
    // Each setting gets a world of its own, so nothing the first pass did to the objects carries
    // over into the second.
    for (bool shadows : {true, false}) {
        korveld::testing::TestWorld world;
        QualitySettings::SetShadows(shadows ? ShadowQuality::All : ShadowQuality::Disable);
        GameObject* holder = GameObject::Create("Holder");
        // Kept inactive until shadowObject is assigned, so the component does not wake with that
        // field unset.
        holder->SetActive(false);
        auto* check = holder->AddComponent<CheckShadowsToUse>();
        check->shadowObject = GameObject::Create("Shadow");
        holder->SetActive(true);
        world.Frame(1.0 / 60);
        EXPECT_EQ(check->shadowObject->activeSelf(), shadows);
    }
}

TEST(PresentationHelpers, DetailLevelsAreBuiltOnePerRendererAndTheHelperRemovesItself) {
    korveld::testing::TestWorld world;
    GameObject* tree = GameObject::Create("Tree");
    tree->AddComponent<LODGroup>();
    // The renderers sit on two children, not on the tree itself, and the helper must find them
    // there: two renderers, two levels.
    for (const char* name : {"Near", "Far"}) {
        GameObject* part = GameObject::Create(name);
        part->transform().SetParent(&tree->transform());
        part->AddComponent<MeshRenderer>();
    }
    auto* helper = tree->AddComponent<LODTestingScript>();
    helper->objectSizeToSet = 4;
    // The Ref can be tested after the component is gone, which the raw helper pointer cannot. The
    // removal is checked after the next frame, so helper and lods are used only before it.
    Ref<LODTestingScript> ref = helper;
    helper->CalculateLODs();
    const auto& lods = tree->GetComponent<LODGroup>()->GetLODs();
    ASSERT_EQ(lods.size(), 2u);
    EXPECT_FLOAT_EQ(lods[0].screenRelativeTransitionHeight, 0.16f);
    EXPECT_FLOAT_EQ(lods[1].screenRelativeTransitionHeight, 0.02f);
    EXPECT_FLOAT_EQ(tree->GetComponent<LODGroup>()->size, 4.0f);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(ref);
}
