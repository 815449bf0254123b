// The minimap camera, the shadow switch and the detail-level helper.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/platform/QualitySettings.h"
#include "game/camera/CameraHelpers.h"
#include "game/camera/CheckShadowsToUse.h"
#include "game/camera/LODTestingScript.h"

using namespace korveld;
using korveld::testing::LevelWorld;

// The camera takes x and z from the truck and adds 20 to its height; the margin of 0.3 leaves room
// for small movements within a frame.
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

// The minimap has to take its truck from the controller of the level now running, since the first
// level's controller is gone after the second start.
TEST(PresentationHelpers, AfterARestartTheMinimapFollowsTheNewLevelsTruck) {
    LevelWorld world;
    GameManager* first = world.StartLevel(0, 1);
    world.Step(0.5);
    ASSERT_TRUE(first->vehicleObj);
    // A Ref turns false once its object is destroyed, whereas the plain pointer would dangle, so
    // the check after the restart goes through the Ref.
    Ref<GameManager> firstRef = first;
    GameManager* second = world.StartLevel(0, 0);  // the same scene again, as Restart does
    ASSERT_FALSE(firstRef) << "the first level's controller outlived the restart";
    world.Step(0.5);
    ASSERT_TRUE(second->vehicleObj);
    GameObject* minimap = GameObject::Find("MiniMapCamera");
    ASSERT_NE(minimap, nullptr);
    Vector3 truck = second->vehicleObj->transform().position();
    EXPECT_NEAR(minimap->transform().position().x, truck.x, 0.3);
    EXPECT_NEAR(minimap->transform().position().z, truck.z, 0.3);
}

// With no GameManager there is no truck to follow. The position is compared exactly, because the
// camera must not be moved at all, not even to a height of 20.
TEST(PresentationHelpers, AMinimapCameraWithNoLevelStaysWhereItWasPut) {
    korveld::testing::TestWorld world;
    GameObject* lone = GameObject::Create("LoneMinimap");
    lone->transform().SetPosition({1, 2, 3});
    lone->AddComponent<MiniMapCam>();
    world.Step(0.2);
    EXPECT_EQ(lone->transform().position(), Vector3(1, 2, 3));
}

// Each setting gets a world of its own, and the quality is set before the component wakes, so the
// object's state follows from that setting alone.
TEST(PresentationHelpers, TheShadowObjectFollowsTheShadowSetting) {
    for (bool shadows : {true, false}) {
        korveld::testing::TestWorld world;
        QualitySettings::SetShadows(shadows ? ShadowQuality::All : ShadowQuality::Disable);
        GameObject* holder = GameObject::Create("Holder");
        // The holder stays inactive until shadowObject is assigned, so the component does not wake
        // with an empty reference.
        holder->SetActive(false);
        auto* check = holder->AddComponent<CheckShadowsToUse>();
        check->shadowObject = GameObject::Create("Shadow");
        holder->SetActive(true);
        world.Frame(1.0 / 60);
        EXPECT_EQ(check->shadowObject->activeSelf(), shadows);
    }
}

// Two child renderers give two levels, with switch heights of 0.16 for the first and 0.02 for the
// second, and objectSizeToSet becomes the group's size.
TEST(PresentationHelpers, DetailLevelsAreBuiltOnePerRendererAndTheHelperRemovesItself) {
    korveld::testing::TestWorld world;
    GameObject* tree = GameObject::Create("Tree");
    tree->AddComponent<LODGroup>();
    for (const char* name : {"Near", "Far"}) {
        GameObject* part = GameObject::Create(name);
        part->transform().SetParent(&tree->transform());
        part->AddComponent<MeshRenderer>();
    }
    auto* helper = tree->AddComponent<LODTestingScript>();
    helper->objectSizeToSet = 4;
    Ref<LODTestingScript> ref = helper;
    // The levels are read straight after this call, before a frame runs, so they are the work of
    // CalculateLODs itself.
    helper->CalculateLODs();
    const auto& lods = tree->GetComponent<LODGroup>()->GetLODs();
    ASSERT_EQ(lods.size(), 2u);
    EXPECT_FLOAT_EQ(lods[0].screenRelativeTransitionHeight, 0.16f);
    EXPECT_FLOAT_EQ(lods[1].screenRelativeTransitionHeight, 0.02f);
    EXPECT_FLOAT_EQ(tree->GetComponent<LODGroup>()->size, 4.0f);
    // The helper's removal has taken effect once this frame is over, and its Ref then reads as
    // null.
    world.Frame(1.0 / 60);
    EXPECT_FALSE(ref);
}
