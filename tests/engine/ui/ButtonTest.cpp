// Buttons as the player and the scene files use them: clicks run the wired
// operations only while the button can be interacted with.
#include "tests/engine/ui/UiProbe.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvents.h"

#include <gtest/gtest.h>

namespace korveld::testing {
// Presses and clicks the buttons of a HUD scene, by object path, by pointer position and by direct
// calls on the component. The operations wired in the scene raise counters on the world's probe,
// and these show whether a click, press or release got through. Clicks by path are also judged by
// what they log when refused.
KORVELD_COMPONENT(UiProbe);
}

using namespace korveld;
using korveld::testing::HudWorld;

namespace {
// The path must name an active object that has a Button: Find does not return inactive objects,
// and its result is used unchecked.
Button* ButtonOf(const std::string& path) { return GameObject::Find(path)->GetComponent<Button>(); }
}  // namespace

TEST(Button, AClickRunsTheOperationWiredInTheSceneFile) {
    HudWorld world;
    EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
    EXPECT_EQ(world.log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(UIEvents::ClickPath("HUD/StartEngine"));
    EXPECT_EQ(world.probe->starts, 1);
    EXPECT_TRUE(ButtonOf("HUD/StartEngine")->Click());
    EXPECT_EQ(world.probe->starts, 2);
}

TEST(Button, ClicksAreRefusedWhileTheButtonCannotBeInteractedWith) {
    HudWorld world;
    // Fetched while the button is active, because it could not be found by path once it is hidden
    // further down.
    Button* start = ButtonOf("HUD/StartEngine");
    LogCapture capture;

    EXPECT_FALSE(UIEvents::ClickPath("HUD/Level2"));  // locked in the scene file
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "not interactable"));

    // Each lock is lifted before the next is tried, so every refusal has a single cause.
    start->interactable = false;
    EXPECT_FALSE(start->Click());
    start->interactable = true;

    start->SetEnabled(false);
    EXPECT_FALSE(start->Click());
    start->SetEnabled(true);

    auto* group = GameObject::Find("HUD")->AddComponent<CanvasGroup>();
    group->interactable = false;  // the whole HUD locked
    EXPECT_FALSE(start->Click());
    group->interactable = true;

    start->gameObject().SetActive(false);
    EXPECT_FALSE(start->Click());
    // A hidden button is not found by its path at all, so this logs an error, where the locked one
    // above gave a warning.
    EXPECT_FALSE(UIEvents::ClickPath("HUD/StartEngine"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no active object"));

    // One check covers all the refusals above: none of them ran the wired operation.
    EXPECT_EQ(world.probe->starts, 0);
    start->gameObject().SetActive(true);
    EXPECT_TRUE(start->Click());
    EXPECT_EQ(world.probe->starts, 1);
}

TEST(Button, AHeldButtonReportsPressAndReleaseOnce) {
    HudWorld world;
    Button* brake = ButtonOf("HUD/Brake");
    Vector2 at = brake->gameObject().GetComponent<RectTransform>()->screenRect().center();
    EXPECT_TRUE(UIEvents::PointerDown(at));
    EXPECT_TRUE(brake->isPressed());
    // Press returns true when the button is already held, so the result does not tell a new press
    // from a repeated one. The counter does.
    EXPECT_TRUE(brake->Press());  // already held: no second press
    EXPECT_EQ(world.probe->brakeDowns, 1);
    EXPECT_TRUE(UIEvents::PointerUp({5, 5}));  // released off the button: released, not clicked
    EXPECT_FALSE(brake->isPressed());
    EXPECT_EQ(world.probe->brakeUps, 1);
    brake->Release();
    EXPECT_EQ(world.probe->brakeUps, 1);
}

TEST(Button, HidingAHeldButtonLetsGoWithoutARelease) {
    HudWorld world;
    Button* brake = ButtonOf("HUD/Brake");
    brake->Press();
    brake->gameObject().SetActive(false);
    // The object is shown again before the check, so the held state must have been dropped for
    // good and not merely hidden.
    brake->gameObject().SetActive(true);
    EXPECT_FALSE(brake->isPressed());
    EXPECT_EQ(world.probe->brakeDowns, 1);
    // Presses and releases need not balance. Whatever a press starts must also be stopped when its
    // button is hidden, as no release will be reported.
    EXPECT_EQ(world.probe->brakeUps, 0);
}

TEST(Button, WiredCallsReachAnotherObjectAndCloseThePopup) {
    HudWorld world;
    GameObject* popup = GameObject::Find("Popup");
    ASSERT_EQ(popup, nullptr);  // inactive in the file: not found
    LogCapture capture;
    EXPECT_FALSE(UIEvents::ClickPath("Popup/Close"));
    Scene* scene = world.scenes().Active();
    // The scene's root objects include inactive ones, which makes this the way to reach a popup
    // that Find does not return.
    for (GameObject* root : scene->rootObjects())
        if (root->name == "Popup") popup = root;
    ASSERT_NE(popup, nullptr);
    popup->SetActive(true);
    EXPECT_TRUE(UIEvents::ClickPath("Popup/Close"));
    EXPECT_FALSE(popup->activeSelf());
}
