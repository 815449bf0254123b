// Whether a renderer is seen: inside the view of a live camera that shows its layer.
#include "tests/support/TestWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// A camera at the origin looking along +z, 60 degrees high, 16:9, 0.3 to 100 m.
Camera* MakeCamera(const std::string& name = "Camera", const std::string& tag = "MainCamera") {
    GameObject* o = GameObject::Create(name);
    o->tag = tag;
    auto* c = o->AddComponent<Camera>();
    c->farClipPlane = 100;
    c->SetAspect(16.0f / 9.0f);
    return c;
}

MeshRenderer* MakeBox(const Vector3& at, const Vector3& size = {1, 1, 1}, int layer = 0) {
    GameObject* o = GameObject::Create("Box");
    o->layer = layer;
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->boundsSize = size;
    return r;
}

}  // namespace

TEST(RendererVisibility, ABoxIsSeenOnlyInsideTheViewOfTheCamera) {
    // Boxes are 1 m wide, so each place is judged by its faces. The edge case starts at 10.6 - 0.5
    // = 10.1 m, inside 10.26; the near one spans z -0.8 to 0.2, short of the 0.3 m plane; the far
    // one starts at 149.5 m, past 100.
    struct Case {
        const char* where;
        Vector3 at;
        bool seen;
    };
    // Half the horizontal view at 10 m: 10 * tan(30 deg) * 16/9 = 10.26 m.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"beside, out of the view", {20, 0, 10}, false},
        {"at the edge of the view, half inside", {10.6f, 0, 10}, true},
        {"above the view", {0, 8, 10}, false},
        {"nearer than the near plane", {0, 0, -0.3f}, false},
        {"beyond the far plane", {0, 0, 150}, false},
    };
    TestWorld world;
    MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        MeshRenderer* box = MakeBox(c.at);
        EXPECT_EQ(box->isVisible(), c.seen);
        DestroyImmediate(&box->gameObject());
    }
}

TEST(RendererVisibility, TheViewFollowsTheCamerasTransform) {
    TestWorld world;
    Camera* camera = MakeCamera();
    MeshRenderer* box = MakeBox({10, 0, 0});
    // No frame is stepped in this test: visibility is worked out from the transforms as they are
    // at the call.
    EXPECT_FALSE(box->isVisible());
    camera->transform().SetEulerAngles({0, 90, 0});  // now looking along +x
    EXPECT_TRUE(box->isVisible());
    camera->transform().SetPosition({20, 0, 0});  // the box is now behind it
    EXPECT_FALSE(box->isVisible());
}

TEST(RendererVisibility, LayersOutsideTheCullingMaskAreNotSeen) {
    TestWorld world;
    Camera* camera = MakeCamera();
    MeshRenderer* box = MakeBox({0, 0, 10}, {1, 1, 1}, 9);
    camera->cullingMask = ~(1u << 9);
    EXPECT_FALSE(box->isVisible());
    Camera* other = MakeCamera("SubCamera", "Untagged");
    other->cullingMask = 1u << 9;  // a second camera that shows the layer sees it
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(other->Shows(9));
    EXPECT_FALSE(other->Shows(0));
}

TEST(RendererVisibility, DisabledCamerasAndHiddenRenderersSeeNothing) {
    TestWorld world;
    Camera* camera = MakeCamera();
    MeshRenderer* box = MakeBox({0, 0, 10});
    ASSERT_TRUE(box->isVisible());
    // Each cause is undone before the next is tried, so every refusal below has one reason, be it
    // the component or its object, on the camera or on the box.
    camera->SetEnabled(false);
    EXPECT_FALSE(box->isVisible());
    camera->SetEnabled(true);
    camera->gameObject().SetActive(false);
    EXPECT_FALSE(box->isVisible());
    camera->gameObject().SetActive(true);
    box->SetEnabled(false);
    EXPECT_FALSE(box->isVisible());
    box->SetEnabled(true);
    box->gameObject().SetActive(false);
    EXPECT_FALSE(box->isVisible());
}

TEST(RendererVisibility, BoundsFollowScaleAndRotation) {
    TestWorld world;
    MeshRenderer* box = MakeBox({5, 0, 0}, {2, 1, 1});
    // The size is scaled before it is turned: (2, 1, 1) becomes (2, 3, 1), and the quarter turn
    // about y swaps x and z to give (1, 3, 2).
    box->transform().localScale = {1, 3, 1};
    box->transform().SetEulerAngles({0, 90, 0});
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 5, 1e-5);
    EXPECT_NEAR(b.size().x, 1, 1e-5);  // the 2 m side now runs along z
    EXPECT_NEAR(b.size().y, 3, 1e-5);
    EXPECT_NEAR(b.size().z, 2, 1e-5);
    // A long box reaching into the view from the side is seen.
    MakeCamera();
    // Spans x from 5 to 55, so its centre is outside the 10.26 m half width but its near end is
    // inside; testing the centre alone would miss it.
    MeshRenderer* wall = MakeBox({30, 0, 10}, {50, 1, 1});
    EXPECT_TRUE(wall->isVisible());
}

TEST(Camera, MainIsTheLiveCameraTaggedMainCamera) {
    TestWorld world;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* sub = MakeCamera("Sub", "Untagged");
    Camera* first = MakeCamera("Main");
    Camera* second = MakeCamera("Spare");
    // Lower depth comes first, and equal depths keep creation order, so sub is listed last though
    // it was made first. Of the two tagged cameras at depth 1, first is therefore the main one.
    sub->depth = 2;
    first->depth = 1;
    second->depth = 1;
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{first, second, sub}));
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Destroy takes effect with the frame step; after it the untagged sub still lives but does not
    // stand in as main.
    Destroy(&second->gameObject());
    world.StepFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{sub}));
}

TEST(Camera, ViewportPointsMatchTheVisibilityTest) {
    TestWorld world;
    Camera* camera = MakeCamera();
    Vector3 centre = camera->WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    Vector3 top = camera->WorldToViewportPoint({0, 10 * std::tan(30 * math::kDeg2Rad), 10});
    EXPECT_NEAR(top.y, 1, 1e-4);
    Vector3 screen = camera->WorldToScreenPoint({0, 0, 10});
    // The centre, 0.5 of the width, lands on 960, so the screen here is 1920 pixels wide.
    EXPECT_NEAR(screen.x, 960, 1e-2);
    camera->orthographic = true;
    // The size is half the height of the view: the box at 19 spans 18.5 to 19.5, inside 20, and
    // the one at 22 starts at 21.5. In perspective the half height at 50 m would be 28.9 m and
    // both would be seen.
    camera->orthographicSize = 20;
    EXPECT_TRUE(MakeBox({0, 19, 50})->isVisible());
    EXPECT_FALSE(MakeBox({0, 22, 50})->isVisible());
}
