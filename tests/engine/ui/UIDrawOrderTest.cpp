// The UI's drawing order: sorting order first, then hierarchy order, with a
// nested canvas that overrides sorting drawn as a layer of its own.
#include "tests/support/TestWorld.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawOrder.h"

#include <gtest/gtest.h>

using namespace korveld;

namespace {

GameObject* Node(const std::string& name, GameObject* parent, bool text = false) {
    GameObject* o = GameObject::Create(name);
    if (parent) o->transform().SetParent(&parent->transform(), false);
    o->AddComponent<RectTransform>();
    if (text)
        o->AddComponent<Text>()->text = name;
    else
        o->AddComponent<Image>();
    return o;
}

Canvas* CanvasOn(GameObject* o, int order, bool overrides = false) {
    Canvas* c = o->AddComponent<Canvas>();
    c->sortingOrder = order;
    c->overrideSorting = overrides;
    return c;
}

std::string Names() {
    std::string out;
    for (Graphic* g : GraphicsInDrawOrder()) out += (out.empty() ? "" : " ") + g->gameObject().name;
    return out;
}

}  // namespace

TEST(UIDrawOrder, LayersBySortingOrderThenTheHierarchyParentsBeforeChildren) {
    korveld::testing::TestWorld world;
    GameObject* hud = Node("Hud", nullptr);
    CanvasOn(hud, 0);
    GameObject* button = Node("Button", hud);
    Node("Label", button, true);
    GameObject* badge = Node("Badge", button);  // its own layer, above everything at order 5
    CanvasOn(badge, 5, true);
    Node("BadgeText", badge, true);
    GameObject* nested = Node("Nested", hud);  // a nested canvas that does not override draws in place
    CanvasOn(nested, 99);
    Node("NestedText", nested, true);
    Node("FailPanel", hud);
    GameObject* hidden = Node("Hidden", hud);
    hidden->SetActive(false);
    GameObject* back = Node("Backdrop", nullptr);  // made later, drawn first
    CanvasOn(back, -1);
    GameObject* top = Node("Banner", nullptr);
    CanvasOn(top, 0);  // ties keep hierarchy order: after Hud
    world.Frame(1.0 / 60);

    EXPECT_EQ(Names(), "Backdrop Hud Button Label Nested NestedText FailPanel Banner Badge BadgeText");

    badge->GetComponent<Canvas>()->overrideSorting = false;  // back into its parent's layer, in place
    EXPECT_EQ(Names(), "Backdrop Hud Button Label Badge BadgeText Nested NestedText FailPanel Banner");

    button->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(Names(), "Backdrop Hud Label Badge BadgeText Nested NestedText FailPanel Banner");
}
