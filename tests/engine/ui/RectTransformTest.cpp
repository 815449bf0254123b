// Layout rectangles: anchors, pivot and offsets inside a canvas that scales a
// reference layout to the screen.
#include "tests/engine/ui/UiProbe.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::HudWorld;
using korveld::testing::TestWorld;

namespace {
// Compares computed rectangles with values worked out by hand, for a HUD scene and for objects
// built in code. The same element is read in canvas units and in screen pixels, with the canvas
// scale linking the two. The scaler modes are run from a table on one canvas, and the last test
// covers nesting and rectangles with no canvas above them.
RectTransform* RectAt(const std::string& path) { return GameObject::Find(path)->GetComponent<RectTransform>(); }

// Compares side by side, so a failure names the side that is off. The tolerance absorbs float
// rounding from the scaling.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.width, expected.width, 1e-3);
    EXPECT_NEAR(actual.height, expected.height, 1e-3);
}
}  // namespace

TEST(RectTransform, AnchorsPlaceElementsInTheScaledCanvas) {
    HudWorld world;
    EXPECT_FLOAT_EQ(RectAt("HUD/StartEngine")->canvasScale(), 1.5f);
    ExpectRect(RectAt("HUD")->canvasRect(), {0, 0, 1280, 720});
    // Bottom-right corner, 20 units in from each edge.
    ExpectRect(RectAt("HUD/StartEngine")->canvasRect(), {1060, 20, 200, 80});
    // The same rectangle in pixels is each canvas value times 1.5: 1060 becomes 1590 and 200
    // becomes 300.
    ExpectRect(RectAt("HUD/StartEngine")->screenRect(), {1590, 30, 300, 120});
    // Stretched to fill its parent.
    ExpectRect(RectAt("HUD/StartEngine/Label")->canvasRect(), {1060, 20, 200, 80});
    // Top centre, hanging 20 units down.
    ExpectRect(RectAt("HUD/Volume")->canvasRect(), {440, 660, 400, 40});
    // Top-left corner with the default size.
    ExpectRect(RectAt("HUD/Timer")->canvasRect(), {0, 620, 100, 100});
    // Measured from the element's own pivot: 200 to its left is half the width, and 40 below it
    // puts the pivot on the top edge.
    ExpectRect(RectAt("HUD/Volume")->rect(), {-200, -40, 400, 40});
}

TEST(RectTransform, AWiderScreenKeepsCornerElementsInTheirCorners) {
    HudWorld world;
    // The display changes after the scene is loaded, so scale and rectangles must follow the
    // current screen and not keep their first values.
    Screen::SetDisplay(2400, 1080, 420);
    // Matching halfway between width (x1.875) and height (x1.5) in log space.
    const float s = std::sqrt(1.875f * 1.5f);
    RectTransform* start = RectAt("HUD/StartEngine");
    EXPECT_NEAR(start->canvasScale(), s, 1e-4);
    Rect r = start->screenRect();
    // The margin scales too: the factor is about 1.677, so 20 units are about 33.5 pixels and the
    // right edge falls near 2366.5.
    EXPECT_NEAR(r.xMax(), 2400 - 20 * s, 1e-2);
    EXPECT_NEAR(r.y, 20 * s, 1e-2);
    EXPECT_NEAR(r.width, 200 * s, 1e-2);
    ExpectRect(RectAt("HUD")->screenRect(), {0, 0, 2400, 1080});
}

TEST(CanvasScaler, EachModeScalesTheLayoutAsDocumented) {
    struct Case {
        const char* what;
        CanvasScaler::ScaleMode mode;
        CanvasScaler::ScreenMatchMode match;
        float matchWidthOrHeight;
        float expected;
    };
    // The screen is 2400 / 1280 = 1.875 times the reference width and 1080 / 720 = 1.5 times its
    // height. Expand takes the smaller so the whole layout fits, and Shrink takes the larger.
    const Case cases[] = {
        {"constant pixel size", CanvasScaler::ScaleMode::ConstantPixelSize, {}, 0, 2},
        {"follow the width", CanvasScaler::ScaleMode::ScaleWithScreenSize, {}, 0, 1.875f},
        {"follow the height", CanvasScaler::ScaleMode::ScaleWithScreenSize, {}, 1, 1.5f},
        {"expand", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand, 0, 1.5f},
        {"shrink", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink, 0, 1.875f},
        {"physical size", CanvasScaler::ScaleMode::ConstantPhysicalSize, {}, 0, 480.0f / 96},
    };
    TestWorld world;
    Screen::SetDisplay(2400, 1080, 480);
    GameObject* o = GameObject::Create("Canvas");
    o->AddComponent<Canvas>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    // A factor of 2 counts in the constant pixel mode alone; if another mode applied it, that row
    // would come out doubled.
    scaler->scaleFactor = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three fields are set in each round, so no row inherits a setting from the one
        // before.
        scaler->uiScaleMode = c.mode;
        scaler->screenMatchMode = c.match;
        scaler->matchWidthOrHeight = c.matchWidthOrHeight;
        EXPECT_NEAR(o->GetComponent<Canvas>()->ScaleFactor(), c.expected, 1e-4);
    }
}

TEST(RectTransform, NestedElementsAndElementsOutsideACanvas) {
    TestWorld world;
    Screen::SetDisplay(1000, 500, 160);
    GameObject* panel = GameObject::Create("Panel");
    auto* pr = panel->AddComponent<RectTransform>();  // outside any canvas: the screen at scale 1
    pr->anchorMin = {0, 0};
    pr->anchorMax = {0.5f, 1};
    pr->sizeDelta = {-20, -20};  // 10 in from each edge of the left half
    // The left half is 500 by 500. Taking 20 off each dimension around the centre leaves 480 by
    // 480, starting at 10.
    ExpectRect(pr->canvasRect(), {10, 10, 480, 480});
    GameObject* item = GameObject::Create("Item");
    item->transform().SetParent(&panel->transform());
    GameObject* holder = GameObject::Create("Holder");  // no rectangle of its own: passes its parent's on
    holder->transform().SetParent(&item->transform());
    auto* ir = item->AddComponent<RectTransform>();
    ir->anchorMin = ir->anchorMax = {1, 1};
    ir->pivot = {1, 1};
    ir->sizeDelta = {50, 20};
    // The panel's top right corner is at (490, 490). With anchors and pivot there, a 50 by 20 item
    // starts at 490 - 50 = 440 and 490 - 20 = 470.
    ExpectRect(ir->canvasRect(), {440, 470, 50, 20});
    auto* hr = holder->AddComponent<RectTransform>();
    hr->anchorMin = {0, 0};
    hr->anchorMax = {1, 1};
    hr->sizeDelta = {0, 0};
    // Stretched over its parent without offsets, the holder takes the item's rectangle, and at
    // scale 1 pixels equal canvas units.
    ExpectRect(hr->screenRect(), {440, 470, 50, 20});
    EXPECT_EQ(hr->rootCanvas(), nullptr);
}
