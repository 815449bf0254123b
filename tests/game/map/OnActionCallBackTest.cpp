// Scene call-backs run when their object is shown and hidden.
#include "tests/support/TestWorld.h"

#include "engine/core/Registry.h"
#include "game/map/OnActionCallBack.h"
#include "game/map/RouteLine.h"

#include <gtest/gtest.h>

using namespace korveld;

// The object is hidden before the component is added, so both handlers are connected before it is
// first shown. The counters are declared ahead of the connections and so outlive them.
TEST(OnActionCallBack, CallBacksRunWhenTheirObjectIsShownAndHidden) {
    korveld::testing::TestWorld world;
    GameObject* o = GameObject::Create("Marker");
    o->SetActive(false);
    auto* callbacks = o->AddComponent<OnActionCallBack>();
    int shown = 0, hidden = 0;
    ScopedConnection showing = callbacks->shownEvents.Connect([&] { ++shown; });
    ScopedConnection hiding = callbacks->hiddenEvents.Connect([&] { ++hidden; });
    o->SetActive(true);
    o->SetActive(false);
    o->SetActive(true);
    // The first and third switches show the object and the second hides it, giving 2 and 1.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 1);
}

TEST(OnActionCallBack, SceneWiringAimsTheRouteLineAtTheNamedPointOrAtItsOwnObject) {
    korveld::testing::TestWorld world;
    auto* drawer = GameObject::Create("RouteLine")->AddComponent<LineRendererMapDrawer>();
    GameObject* gate = GameObject::Create("Gate");
    GameObject* target = GameObject::Create("NextStop");
    auto* callbacks = gate->AddComponent<OnActionCallBack>();
    std::string problem;
    // The call takes no argument, so the check with a null one must accept it.
    EXPECT_TRUE(Registry::Global().CheckCall("OnActionCallBack.SetNewEndPoint", nullptr, problem)) << problem;
    ASSERT_TRUE(Registry::Global().Call(*gate, "OnActionCallBack.SetNewEndPoint"));
    // With newEndPoint unset, the target falls back to the object carrying the component.
    EXPECT_EQ(drawer->endPoint.Get(), gate);
    callbacks->newEndPoint = target;
    ASSERT_TRUE(Registry::Global().Call(*gate, "OnActionCallBack.SetNewEndPoint"));
    EXPECT_EQ(drawer->endPoint.Get(), target);
}
