// Scene call-backs run when their object is shown and hidden.
#include "tests/support/TestWorld.h"

#include "game/map/OnActionCallBack.h"

#include <gtest/gtest.h>

using namespace korveld;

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
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 1);
}
