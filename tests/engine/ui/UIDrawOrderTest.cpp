// The UI's drawing order: sorting order first, then hierarchy order, with a
// nested canvas that overrides sorting drawn as a layer of its own.
#include "tests/support/TestWorld.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// The confetti of a panel is a particle system on the HUD canvas: the UI pass
// draws it in its place among the graphics, so a later panel covers it, and
// the world's draw leaves it out even where the canvas object stands in view.
TEST(UIDrawOrder, ACanvasParticleSystemIsTheUIsToDrawNotTheWorlds) {
    korveld::testing::TestWorld world;
    GameObject* eye = GameObject::Create("Main Camera");
    auto* camera = eye->AddComponent<Camera>();
    camera->farClipPlane = 200;
    camera->SetAspect(16.0f / 9.0f);

    GameObject* hud = Node("Hud", nullptr);
    CanvasOn(hud, 0);
    hud->transform().SetPosition(Vector3(-3, 0, 10));  // in front of the camera, were it drawn as a world effect
    Node("CompletePanel", hud);
    GameObject* confetti = GameObject::Create("Confetti");
    confetti->transform().SetParent(&hud->transform(), false);
    confetti->AddComponent<RectTransform>();
    confetti->AddComponent<ParticleSystem>()->startSpeed = 0.1f;
    Node("Cover", hud);
    GameObject* smoke = GameObject::Create("Smoke");
    smoke->transform().SetPosition(Vector3(3, 0, 10));
    smoke->AddComponent<ParticleSystem>()->startSpeed = 0.1f;
    world.Step(1.0);

    const std::vector<UIDrawLayer> layers = UILayersInDrawOrder();
    ASSERT_EQ(layers.size(), 1u);
    ASSERT_EQ(layers[0].particles.size(), 1u);  // the world's smoke is no part of the UI
    EXPECT_EQ(&layers[0].particles[0].system->gameObject(), confetti);
    // After Hud and CompletePanel, before Cover.
    EXPECT_EQ(layers[0].particles[0].before, 2u);
    EXPECT_TRUE(DrawnWithUI(*confetti));
    EXPECT_FALSE(DrawnWithUI(*smoke));

    DrawList all, scene;
    scene.worldParticles = [](const ParticleSystem& ps) { return !DrawnWithUI(ps.gameObject()); };
    all.Build(DrawView::Of(*camera));
    scene.Build(DrawView::Of(*camera));
    auto leftOfCentre = [](const DrawList& list) {
        return std::count_if(list.sprites().begin(), list.sprites().end(),
                             [](const ParticleSprite& p) { return p.position.x < 0; });
    };
    ASSERT_GT(leftOfCentre(all), 0);  // the confetti stands in the view
    EXPECT_EQ(leftOfCentre(scene), 0);
    EXPECT_EQ(scene.sprites().size(), all.sprites().size() - static_cast<size_t>(leftOfCentre(all)));

    confetti->SetActive(false);
    EXPECT_TRUE(UILayersInDrawOrder()[0].particles.empty());
}
