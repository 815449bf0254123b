// Which control a press at a screen point reaches: the topmost element under
// it, by canvas order and then drawing order, with covers and pass-throughs.
#include "tests/engine/ui/UiProbe.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvents.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::HudWorld;
using korveld::testing::TestWorld;

namespace {

// Presses points on the test HUD, or on a small canvas built in place, and checks which object is
// hit, which control answers for it and whether a click goes through. Points mostly come from
// CentreOf, whose path must name an object that Find can reach and that has a RectTransform.
// Clicks on the engine button are read back from the probe's starts counter, which begins at zero
// because each test builds its own world.
Vector2 CentreOf(const std::string& path) {
    return GameObject::Find(path)->GetComponent<RectTransform>()->screenRect().center();
}

// Looks the popup up by name among the active scene's roots and gives null when none matches; the
// tests then switch it on themselves.
GameObject* Popup(HudWorld& world) {
    for (GameObject* root : world.scenes().Active()->rootObjects())
        if (root->name == "Popup") return root;
    return nullptr;
}

}  // namespace

TEST(UIHitTest, APressOnALabelReachesTheButtonItBelongsTo) {
    HudWorld world;
    Vector2 at = CentreOf("HUD/StartEngine");
    // The hit is the label itself, while ButtonAt answers with the button on its parent.
    EXPECT_EQ(UIEvents::Raycast(at), GameObject::Find("HUD/StartEngine/Label"));
    EXPECT_EQ(UIEvents::ButtonAt(at), GameObject::Find("HUD/StartEngine")->GetComponent<Button>());
    EXPECT_TRUE(UIEvents::ClickAt(at));
    EXPECT_EQ(world.probe->starts, 1);
    EXPECT_FALSE(UIEvents::ClickAt({5, 1075}));  // the timer takes no hits, nothing else is there
    EXPECT_EQ(UIEvents::Raycast({5, 1075}), nullptr);
}

TEST(UIHitTest, ACanvasSortedHigherCoversTheOnesBelow) {
    HudWorld world;
    GameObject* popup = Popup(world);
    popup->SetActive(true);
    Vector2 start = CentreOf("HUD/StartEngine");
    // Dim has no button to offer, yet it takes the press, so nothing falls through to the canvas
    // below.
    EXPECT_EQ(UIEvents::Raycast(start), GameObject::Find("Popup/Dim"));
    EXPECT_EQ(UIEvents::ButtonAt(start), nullptr);
    EXPECT_FALSE(UIEvents::ClickAt(start));
    EXPECT_EQ(world.probe->starts, 0);
    EXPECT_TRUE(UIEvents::ClickAt({960, 540}));  // the popup's close button, in the middle
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(UIEvents::ClickAt(start));
    EXPECT_EQ(world.probe->starts, 1);
}

TEST(UIHitTest, AGroupThatLetsPointersThroughUncoversWhatIsBeneath) {
    HudWorld world;
    GameObject* popup = Popup(world);
    popup->SetActive(true);
    // Set on the popup's root, this also takes Dim beneath it out of the way, though the popup
    // stays active.
    popup->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_TRUE(UIEvents::ClickAt(CentreOf("HUD/StartEngine")));
    EXPECT_EQ(world.probe->starts, 1);
}

TEST(UIHitTest, ALockedButtonStillCoversWhatLiesBeneath) {
    HudWorld world;
    Vector2 at = CentreOf("HUD/Level2");
    EXPECT_EQ(UIEvents::Raycast(at), GameObject::Find("HUD/Level2"));
    // The object is still hit, but it offers no control to use, so the click fails instead of
    // passing on.
    EXPECT_EQ(UIEvents::SelectableAt(at), nullptr);
    EXPECT_FALSE(UIEvents::ClickAt(at));
    EXPECT_EQ(world.probe->starts, 0);
}

TEST(UIHitTest, WithinACanvasTheLaterSiblingIsOnTop) {
    TestWorld world;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto makeButton = [&](const char* name) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(&canvas->transform());
        // Both buttons get the same size and place, which leaves sibling order alone to decide
        // between them.
        o->AddComponent<RectTransform>()->sizeDelta = {300, 300};
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    };
    Button* under = makeButton("Under");
    Button* over = makeButton("Over");
    const Vector2 centre{960, 540};
    EXPECT_EQ(UIEvents::ButtonAt(centre), over);
    over->transform().SetAsFirstSibling();
    EXPECT_EQ(UIEvents::ButtonAt(centre), under);
    canvas->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;  // world canvases are not pointed at
    EXPECT_EQ(UIEvents::ButtonAt(centre), nullptr);
}

TEST(UIHitTest, AReleaseAwayFromThePressedButtonDoesNotClick) {
    HudWorld world;
    Vector2 at = CentreOf("HUD/StartEngine");
    EXPECT_TRUE(UIEvents::PointerDown(at));
    // True here means that a press was ended, not that a click happened: the counter stays at
    // zero.
    EXPECT_TRUE(UIEvents::PointerUp({960, 540}));
    EXPECT_EQ(world.probe->starts, 0);
    EXPECT_FALSE(UIEvents::PointerUp(at));  // nothing is pressed any more
}

TEST(UIHitTest, ClicksByPathNameTheirProblems) {
    HudWorld world;
    // Made before the calls below so that it catches the errors they log.
    LogCapture capture;
    EXPECT_FALSE(UIEvents::ClickPath("HUD/Nowhere"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"HUD/Nowhere\": no active object"));
    // This object exists but has no button, so the message differs from the one for a path that
    // finds nothing.
    EXPECT_FALSE(UIEvents::ClickPath("HUD/Timer"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no enabled button"));
    EXPECT_EQ(UIEvents::TextAt("HUD/StartEngine/Label"), "START");
    EXPECT_EQ(UIEvents::TextAt("HUD/Timer"), "2 : 05");
    EXPECT_EQ(UIEvents::TextAt("HUD/Volume"), "");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "has no text"));
}
