// Keyboard navigation and pointer hover over a small screen of buttons: Tab
// in reading order, arrows to the nearest button that way, Enter presses,
// Escape presses the Back button, covered buttons are out of reach; hover
// enter and exit reach the listeners of the element and its parents.
#include "tests/support/TestWorld.h"

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/UINavigation.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// Builds a small screen of buttons and drives it through UINavigation and UIEvents. The fixture
// sets the display size and creates a canvas, and Add places buttons on it whose listeners append
// their names to a shared list, so the tests can see which were clicked and in what order. A panel
// over the screen tests what navigation can reach, a counting listener tests hover, and two text
// fields test who holds the typing.
struct Screenful : ::testing::Test {
    TestWorld world;
    GameObject* canvas = nullptr;
    std::vector<std::string> clicks;
    Screenful() {
        Screen::SetDisplay(1000, 600, 96);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    Button* Add(const std::string& name, Vector2 pos, Transform* parent = nullptr, bool back = false) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(parent ? parent : &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // Both anchors at the parent's lower left corner make pos an offset from there, with y
        // growing upwards.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->sizeDelta = {100, 50};
        rt->anchoredPosition = pos;
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->backAction = back;
        // The name is captured by copy, since the listener runs long after the reference parameter
        // has gone.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
};

TEST_F(Screenful, TabWalksInReadingOrderArrowsGoTheirWayAndEnterPresses) {
    Button* topLeft = Add("TopLeft", {100, 500});
    Button* topRight = Add("TopRight", {400, 500});
    Button* bottom = Add("Bottom", {120, 200});
    // Nothing is selected yet, so the first step takes the first button in reading order: higher
    // rows first, then left to right.
    EXPECT_EQ(UINavigation::Next(), topLeft);
    EXPECT_EQ(UINavigation::Next(), topRight);
    EXPECT_EQ(UINavigation::Next(), bottom);
    EXPECT_EQ(UINavigation::Next(), topLeft);  // round again
    EXPECT_EQ(UINavigation::Next(true), bottom);
    // The selection is on Bottom at (120, 200). Both other buttons lie above it, but TopLeft is 20
    // units to the side and TopRight 280.
    EXPECT_EQ(UINavigation::Move({0, 1}), topLeft);   // up
    EXPECT_EQ(UINavigation::Move({1, 0}), topRight);  // right
    EXPECT_EQ(UINavigation::Move({1, 0}), topRight);  // nothing further right
    EXPECT_TRUE(UINavigation::Submit());
    EXPECT_EQ(clicks, std::vector<std::string>{"TopRight"});
    topRight->SetInteractable(false);
    // The selection is given up as soon as its button can no longer be used, so callers must
    // expect null here even after a successful move.
    EXPECT_EQ(UINavigation::selected(), nullptr);  // no longer reachable
}

TEST_F(Screenful, APanelOverTheScreenKeepsTheSelectionInsideAndEscapePressesItsBack) {
    Add("Play", {100, 300});
    Add("MenuBack", {300, 300}, nullptr, true);
    GameObject* panel = GameObject::Create("Panel");
    panel->transform().SetParent(&canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // Anchors from corner to corner with no size difference make the panel fill the canvas, so its
    // image covers Play and MenuBack.
    rt->sizeDelta = {0, 0};
    panel->AddComponent<Image>();
    Button* ok = Add("Ok", {100, 100}, &panel->transform());
    Add("PanelBack", {300, 100}, &panel->transform(), true);
    const std::vector<Selectable*> reachable = UINavigation::Reachable();
    ASSERT_EQ(reachable.size(), 2u);
    EXPECT_EQ(reachable.front(), ok);
    // Two buttons on the screen have the back action, but only PanelBack can be reached. Once the
    // panel is hidden, the same call finds MenuBack.
    EXPECT_TRUE(UINavigation::Cancel());
    EXPECT_EQ(clicks, std::vector<std::string>{"PanelBack"});
    panel->SetActive(false);
    EXPECT_TRUE(UINavigation::Cancel());
    EXPECT_EQ(clicks.back(), "MenuBack");
}

// Counts the notices instead of setting flags, so that a repeated enter or exit shows.
struct Counting : PointerListener {
    int enters = 0, exits = 0, downs = 0;
    void OnPointerEnter(const Vector2&) override { ++enters; }
    void OnPointerExit(const Vector2&) override { ++exits; }
    void OnPointerDown(const Vector2&) override { ++downs; }
};

TEST_F(Screenful, HoverEntersAndLeavesOnceAcrossAnElementsChildren) {
    Button* play = Add("Play", {100, 300});
    auto* hover = play->gameObject().AddComponent<Counting>();
    GameObject* label = GameObject::Create("Label");
    label->transform().SetParent(&play->transform());
    label->AddComponent<RectTransform>()->sizeDelta = {40, 20};
    // With its own image the label can be hit by the pointer, which makes it the element under the
    // button's centre.
    label->AddComponent<Image>();
    const Vector2 centre = play->gameObject().GetComponent<RectTransform>()->screenRect().center();
    // 40 units right of the centre is inside the button, which reaches 50 to each side, but
    // outside the label, which reaches 20.
    UIEvents::PointerMove(centre + Vector2(40, 0));  // on the button
    UIEvents::PointerMove(centre);                   // on its label: still the button
    EXPECT_EQ(hover->enters, 1);
    EXPECT_EQ(hover->exits, 0);
    // The press lands on the label, yet both the parent's listener and the parent's button must
    // get it, as the click recorded at the end confirms.
    UIEvents::PointerDown(centre);
    EXPECT_EQ(hover->downs, 1);
    UIEvents::PointerUp(centre);
    UIEvents::PointerMove({900, 50});
    EXPECT_EQ(hover->exits, 1);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(Screenful, OnlyOneFieldHoldsTheTypingAndAPressOnAnotherEndsTheFirstEdit) {
    // No size is set here, so the fields keep the default one. Their positions must stay far
    // enough apart that a click on one cannot hit the other.
    auto field = [&](const std::string& name, Vector2 pos) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(&canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = pos;
        o->AddComponent<Image>();
        return o->AddComponent<InputField>();
    };
    InputField* name = field("Name", {100, 100});
    InputField* company = field("Company", {400, 100});
    std::vector<std::string> ended;
    name->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });
    UIEvents::ClickAt(name->gameObject().GetComponent<RectTransform>()->screenRect().center());
    EXPECT_EQ(InputField::Focused(), name);
    name->AppendText("a");
    // The click moves the focus, and that alone must end the first field's edit and report its
    // text, without a submit.
    UIEvents::ClickAt(company->gameObject().GetComponent<RectTransform>()->screenRect().center());
    EXPECT_EQ(InputField::Focused(), company);
    EXPECT_EQ(ended, std::vector<std::string>{"a"});
}

}  // namespace
