// What the drawing code is handed each frame: the renderers on the world's
// list (kept by enabling, disabling and destroying), culled by the view,
// batched by mesh part and material kind, with the shared material's current
// values and detail levels honoured.
#include "tests/support/TestWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LODGroup.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// A camera at the origin looking along +z, 16:9, 0.3 to 200 m.
Camera* MakeListCamera() {
    GameObject* o = GameObject::Create("Main Camera");
    o->tag = "MainCamera";
    auto* c = o->AddComponent<Camera>();
    c->farClipPlane = 200;
    c->SetAspect(16.0f / 9.0f);
    return c;
}

MeshRenderer* MakeListedBox(const Vector3& at, MaterialPtr material = nullptr, const char* name = "Box") {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->sharedMaterial = std::move(material);
    return r;
}

// The colour of the first instance drawn for a renderer at `z` metres ahead.
Vector4 ColourDrawnAt(DrawList& list, const Camera& camera, float z) {
    list.Build(DrawView::Of(camera));
    for (const DrawBatch* b : list.batches())
        for (const DrawInstance& i : b->instances)
            if (std::abs(i.model[3].z - z) < 0.01f) return i.color;
    ADD_FAILURE() << "nothing drawn at z " << z;
    return {};
}

int Instances(const DrawList& list) {
    int n = 0;
    for (const DrawBatch* b : list.batches()) n += static_cast<int>(b->instances.size());
    return n;
}

}  // namespace

TEST(DrawList, DrawingUsesTheSharedMaterialSoItsLaterChangesShowOnEveryRenderer) {
    TestWorld world;
    Camera* camera = MakeListCamera();
    auto checkpoint = std::make_shared<Material>("Materials/CheckPoint");
    checkpoint->SetColor({1, 0, 0, 1});
    MeshRenderer* a = MakeListedBox({0, 0, 10}, checkpoint);
    MakeListedBox({0, 0, 20}, checkpoint);
    DrawList list;
    EXPECT_EQ(ColourDrawnAt(list, *camera, 10), Vector4(1, 0, 0, 1));
    // Drawing made no copy: the renderers still share the one material.
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_EQ(a->sharedMaterial, checkpoint);

    checkpoint->SetColor({0, 1, 0, 1});
    checkpoint->SetMainTextureOffset({0.25f, 0});
    EXPECT_EQ(ColourDrawnAt(list, *camera, 10), Vector4(0, 1, 0, 1));
    EXPECT_EQ(ColourDrawnAt(list, *camera, 20), Vector4(0, 1, 0, 1));
    list.Build(DrawView::Of(*camera));
    EXPECT_FLOAT_EQ(list.batches()[0]->instances[0].params.y, 0.25f) << "a scrolling texture offset reaches the draw";

    // Once the game asks for the renderer's own copy, that copy is drawn and
    // keeps its value while the shared one changes.
    a->material()->SetColor({0, 0, 1, 1});
    checkpoint->SetColor({1, 1, 0, 1});
    EXPECT_EQ(ColourDrawnAt(list, *camera, 10), Vector4(0, 0, 1, 1));
    EXPECT_EQ(ColourDrawnAt(list, *camera, 20), Vector4(1, 1, 0, 1));
}

TEST(DrawList, TheRenderListFollowsEnablingDisablingAndDestroying) {
    TestWorld world;
    MeshRenderer* a = MakeListedBox({0, 0, 10});
    MeshRenderer* b = MakeListedBox({0, 0, 20});
    MeshRenderer* c = MakeListedBox({0, 0, 30});
    RenderList& list = WorldService<RenderList>();
    EXPECT_EQ(list.meshes().size(), 3u);
    a->SetEnabled(false);
    EXPECT_EQ(list.meshes().size(), 2u);
    b->gameObject().SetActive(false);
    EXPECT_EQ(list.meshes(), std::vector<MeshRenderer*>{c});
    a->SetEnabled(true);
    b->gameObject().SetActive(true);
    EXPECT_EQ(list.meshes().size(), 3u);
    Destroy(&c->gameObject());
    world.StepFrames(1);
    EXPECT_EQ(list.meshes().size(), 2u);
    DestroyImmediate(&a->gameObject());
    ASSERT_EQ(list.meshes().size(), 1u);
    EXPECT_EQ(list.meshes()[0], b);
    // A renderer made disabled never joins.
    GameObject* o = GameObject::Create("Off");
    o->SetActive(false);
    o->AddComponent<MeshRenderer>();
    EXPECT_EQ(list.meshes().size(), 1u);
}

TEST(DrawList, OnlyWhatTheViewSeesWithinTheDrawDistanceAndTheCullingMaskIsDrawn) {
    TestWorld world;
    Camera* camera = MakeListCamera();
    camera->cullingMask = ~(1u << 9);
    MakeListedBox({0, 0, 10});
    MakeListedBox({0, 0, -10});  // behind
    MakeListedBox({40, 0, 10});  // beside, out of view
    MakeListedBox({0, 0, 150});  // beyond the draw distance below
    MakeListedBox({0, 0, 12})->gameObject().layer = 9;
    DrawList list;
    DrawView view = DrawView::Of(*camera);
    view.drawDistance = 100;
    list.Build(view);
    EXPECT_EQ(Instances(list), 1);
    view.drawDistance = 1e9f;
    list.Build(view);
    EXPECT_EQ(Instances(list), 2);
    // Shadow casters leave out what is too flat to throw a shadow (the road under the truck).
    MakeListedBox({0, -0.5f, 20})->gameObject().transform().SetLocalScale({8, 0.2f, 40});
    list.Build(view);
    EXPECT_EQ(Instances(list), 3);
    view.minHeight = 0.5f;
    list.Build(view);
    EXPECT_EQ(Instances(list), 2);
}

TEST(DrawList, RenderersOfOneMeshAndMaterialKindShareOneBatchWhateverTheirColours) {
    TestWorld world;
    Camera* camera = MakeListCamera();
    for (int i = 0; i < 50; ++i) {
        auto m = std::make_shared<Material>();
        m->SetColor({static_cast<float>(i) / 50.0f, 0.5f, 0.5f, 1});
        MakeListedBox({static_cast<float>(i % 10) - 5.0f, 0, 20.0f + static_cast<float>(i)}, m);
    }
    auto road = std::make_shared<Material>("Road");
    road->SetFloat("_Pattern", 1);
    for (int i = 0; i < 5; ++i) MakeListedBox({0, -1, 10.0f + static_cast<float>(i) * 5}, road);
    MakeListedBox({2, 0, 10}, nullptr)->mesh = "Plane";
    DrawList list;
    list.Build(DrawView::Of(*camera));
    ASSERT_EQ(list.batches().size(), 3u);
    std::vector<size_t> sizes;
    for (const DrawBatch* b : list.batches()) sizes.push_back(b->instances.size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 5, 50}));
}

TEST(DrawList, ADetailLevelGroupShowsTheLevelForItsHeightOnScreen) {
    TestWorld world;
    Camera* camera = MakeListCamera();  // 60 degrees high: at d metres the view is 1.155 d metres high
    GameObject* tree = GameObject::Create("Tree");
    auto* group = tree->AddComponent<LODGroup>();
    group->size = 10;
    auto red = std::make_shared<Material>(), blue = std::make_shared<Material>();
    red->SetColor({1, 0, 0, 1});
    blue->SetColor({0, 0, 1, 1});
    MeshRenderer* detailed = MakeListedBox({0, 0, 0}, red, "Detailed");
    MeshRenderer* simple = MakeListedBox({0, 0, 0}, blue, "Simple");
    detailed->transform().SetParent(&tree->transform(), false);
    simple->transform().SetParent(&tree->transform(), false);
    group->SetLODs({{0.5f, {detailed}}, {0.1f, {simple}}});
    struct Case {
        float distance;
        int drawn;       // instances
        float red;       // the drawn one's red: 1 the detailed level, 0 the simple one
    };
    // Heights on screen, 10 / (1.155 d): 0.87 at 10 m, 0.17 at 50 m, 0.058 at 150 m.
    const Case cases[] = {{10, 1, 1}, {50, 1, 0}, {150, 0, 0}, {12, 1, 1}};
    DrawList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        tree->transform().SetPosition({0, 0, c.distance});
        list.Build(DrawView::Of(*camera));
        ASSERT_EQ(Instances(list), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(list.batches()[0]->instances[0].color.r, c.red);
        }
    }
    // A second list (the shadow casters) sees the same levels and does not disturb the first's.
    tree->transform().SetPosition({0, 0, 50});
    DrawList casters;
    list.Build(DrawView::Of(*camera));
    casters.Build(DrawView::Of(*camera));
    EXPECT_EQ(Instances(list), 1);
    EXPECT_EQ(Instances(casters), 1);
}
