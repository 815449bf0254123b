// The generated content's detail levels as the renderer draws them: a traffic
// car and a truck show their full meshes near the camera, their
// lower-detail versions far off, and nothing once they are a few pixels high.
#include "tests/support/TestWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

const std::string kAssets = std::string(KORVELD_SOURCE_DIR) + "/assets";

Camera* MakeCamera() {
    GameObject* o = GameObject::Create("Main Camera");
    o->tag = "MainCamera";
    auto* c = o->AddComponent<Camera>();
    c->farClipPlane = 2000;
    c->SetAspect(16.0f / 9.0f);
    return c;
}

std::set<std::string> MeshesDrawn(const Camera& camera, bool detailLevels = true) {
    DrawList list;
    DrawView view = DrawView::Of(camera);
    view.detailLevels = detailLevels;
    list.Build(view);
    std::set<std::string> out;
    for (const DrawBatch* b : list.batches()) out.insert(b->mesh->name);
    return out;
}

}  // namespace

TEST(DetailLevelsContent, FarObjectsDrawTheirLowerLevelAndTinyOnesNothing) {
    TestWorld world(kAssets);
    Camera* camera = MakeCamera();
    struct Case {
        const char* resource;
        float distance;
        std::set<std::string> drawn;
    };
    const Case cases[] = {
        {"TrafficCars/Sedan", 8, {"Meshes/Car", "Meshes/Tyre"}},
        {"TrafficCars/Sedan", 70, {"Meshes/CarFar", "Meshes/TyreFar"}},
        {"TrafficCars/Sedan", 900, {}},
        {"Trucks/Truck1", 15, {"Meshes/TruckCab", "Meshes/Chassis", "Meshes/Tyre"}},
        {"Trucks/Truck1", 150, {"Meshes/TruckCabFar", "Meshes/Chassis", "Meshes/TyreFar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resource) + " at " + std::to_string(c.distance) + " m");
        GameObject* o = Instantiate(Resources::LoadPrefab(c.resource), Vector3(0, 0, c.distance), math::Identity());
        ASSERT_NE(o, nullptr);
        o->SetActive(true);
        ASSERT_NE(o->GetComponent<LODGroup>(), nullptr);
        ASSERT_EQ(o->GetComponent<LODGroup>()->lodCount(), 2);
        // Only the group's own renderers count (the truck's arrow and hidden trailers belong to no level).
        std::set<std::string> ofLevels;
        for (const LOD& level : o->GetComponent<LODGroup>()->GetLODs())
            for (const Ref<Renderer>& r : level.renderers)
                if (auto* m = dynamic_cast<MeshRenderer*>(r.Get())) ofLevels.insert(m->mesh);
        std::set<std::string> drawn;
        for (const std::string& m : MeshesDrawn(*camera))
            if (ofLevels.count(m)) drawn.insert(m);
        EXPECT_EQ(drawn, c.drawn);
        if (!c.drawn.empty()) {
            // Without detail levels the far object would draw its full meshes.
            const std::set<std::string> full = MeshesDrawn(*camera, false);
            EXPECT_EQ(full.count("Meshes/Tyre"), 1u);
            EXPECT_EQ(full.count("Meshes/TyreFar"), 0u);
        }
        DestroyImmediate(o);
    }
}
