// Meshes as glTF files: read with their parts, surfaces and node placement; a
// missing or broken file is one clear message and a box, never a crash.
#include "tests/support/ScratchAssets.h"
#include "tests/support/TestWorld.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

using namespace korveld;
using korveld::testing::ScratchAssets;
using korveld::testing::TestWorld;

namespace {

std::string Base64(const std::vector<unsigned char>& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? k[v & 63] : '=';
    }
    return out;
}

// A 2 m square in the xz plane (4 corners, 2 triangles), placed 1 m up by its
// node, drawn twice: as tinted paint and as a brake light. `indexCount`
// beyond 6 makes the index accessor reach past its buffer.
std::string SquareGltf(int indexCount = 6, const std::string& lightRole = "brake") {
    const float positions[12] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<unsigned char> bytes(sizeof positions + sizeof indices);
    std::memcpy(bytes.data(), positions, sizeof positions);
    std::memcpy(bytes.data() + sizeof positions, indices, sizeof indices);
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0, "translation": [0, 1, 0]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0},
                             {"attributes": {"POSITION": 0}, "indices": 1, "material": 1}]}],
  "materials": [{"name": "Paint", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.5, 0.5, 1], "roughnessFactor": 0.3},
                 "extras": {"tinted": true}},
                {"name": "Light", "emissiveFactor": [1, 0, 0], "extras": {"light": ")" + lightRole + R"("}}],
  "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,)" +
           Base64(bytes) + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-1, 0, -1], "max": [1, 0, 1]},
                {"bufferView": 1, "componentType": 5123, "count": )" +
           std::to_string(indexCount) + R"(, "type": "SCALAR"}]})";
}

}  // namespace

TEST(Mesh, AGltfFileGivesItsPartsSurfacesAndPlacement) {
    ScratchAssets assets;
    assets.Write("resources/Meshes/Square.gltf", SquareGltf());
    TestWorld world(assets.root());
    LogCapture log;
    MeshPtr mesh = Mesh::Load("Meshes/Square");
    ASSERT_EQ(mesh->primitives.size(), 2u);
    EXPECT_FALSE(mesh->fallback);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    const MeshPrimitive& paint = mesh->primitives[0];
    EXPECT_EQ(paint.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(paint.surface.tinted);
    EXPECT_FLOAT_EQ(paint.surface.roughness, 0.3f);
    EXPECT_EQ(paint.surface.light, LightRole::None);
    EXPECT_EQ(mesh->primitives[1].surface.light, LightRole::BrakeLight);
    EXPECT_EQ(mesh->primitives[1].surface.emissive, (Color{1, 0, 0, 1}));
    // The node's placement is baked in; normals missing from the file are made from the faces.
    EXPECT_EQ(paint.vertices[0].position, Vector3(-1, 1, -1));
    EXPECT_NEAR(std::abs(paint.vertices[0].normal.y), 1.0f, 1e-5f);
    EXPECT_EQ(mesh->bounds.center, Vector3(0, 1, 0));
    EXPECT_EQ(mesh->bounds.extents, Vector3(1, 0, 1));
    // Loaded once per world.
    EXPECT_EQ(Mesh::Load("Meshes/Square"), mesh);

    // A renderer of the mesh takes the mesh's bounds, not its local box.
    GameObject* o = GameObject::Create("Sign");
    o->transform().SetPosition({10, 0, 0});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = "Meshes/Square";
    EXPECT_EQ(r->bounds().center, Vector3(10, 1, 0));
    EXPECT_EQ(r->bounds().extents, Vector3(1, 0, 1));
}

TEST(Mesh, AMissingOrBrokenFileIsOneMessageNamingItAndABox) {
    struct Case {
        const char* what;
        const char* path;
        std::string text;  // empty: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing", "Meshes/Nowhere", "", "has no .gltf or .glb file"},
        {"not JSON", "Meshes/Garbled", "{ this is not", "cannot be read"},
        {"indices past the buffer", "Meshes/Short", SquareGltf(60), "cannot be read"},
        {"no triangles", "Meshes/Empty", R"({"asset": {"version": "2.0"}})", "holds no triangles"},
        {"a name leading outside", "../outside/Mesh", "", "refused"},
    };
    ScratchAssets assets;
    for (const Case& c : cases)
        if (!c.text.empty()) assets.Write(std::string("resources/") + c.path + ".gltf", c.text);
    TestWorld world(assets.root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        MeshPtr mesh = Mesh::Load(c.path);
        Mesh::Load(c.path);
        EXPECT_TRUE(mesh->fallback);
        ASSERT_EQ(mesh->primitives.size(), 1u);
        EXPECT_EQ(mesh->primitives[0].indices.size(), 36u) << "the unit box";
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one message, however often it is asked for";
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.path));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
    }
}

TEST(Mesh, LampPartsBurnWithTheLevelTheGameGivesAndPlainPartsGlowByTheirMaterial) {
    ScratchAssets assets;
    assets.Write("resources/Meshes/Square.gltf", SquareGltf());
    TestWorld world(assets.root());
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->SetAspect(16.0f / 9.0f);
    GameObject* truck = GameObject::Create("Truck");
    truck->transform().SetPosition({0, 0, 10});
    auto* body = truck->AddComponent<MeshRenderer>();
    body->mesh = "Meshes/Square";
    body->sharedMaterial = std::make_shared<Material>();
    body->sharedMaterial->SetColor({0, 0, 1, 1});
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform().SetPosition({2, 0, 10});
    auto* glow = lamp->AddComponent<MeshRenderer>();
    glow->sharedMaterial = std::make_shared<Material>();
    glow->sharedMaterial->SetFloat("_Emission", 0.5f);

    DrawList list;
    list.lightLevel = [&](const MeshRenderer& r) { return &r == body ? 0.7f : 0.0f; };
    list.Build(DrawView::Of(*camera));
    ASSERT_EQ(list.batches().size(), 3u);  // paint, brake light, the lamp's box
    for (const DrawBatch* b : list.batches()) {
        const DrawInstance& i = b->instances.at(0);
        if (b->mesh->name == "Cube") {
            EXPECT_FLOAT_EQ(i.params.w, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(i.params.w, 0.7f);
            // Only the tinted part takes the renderer's colour.
            const bool paint = b->mesh->primitives[b->primitive].surface.tinted;
            EXPECT_EQ(i.color, paint ? Vector4(0, 0, 0.5f, 1) : Vector4(1, 1, 1, 1));
        }
    }
}

// The round primitives are real round meshes filling the unit box (a renderer
// stretches them over its local box), with outward normals and closed ends.
TEST(Mesh, RoundPrimitivesAreRoundAndFillTheUnitBox) {
    TestWorld world;
    struct Case {
        const char* name;
        // Distance from the y axis a surface point at height y must have (0.5 at the widest).
        float (*radiusAt)(float y);
        float core;  // half the length of the centre line the surface wraps
    };
    const Case cases[] = {
        {"Sphere", [](float y) { return std::sqrt(std::max(0.0f, 0.25f - y * y)); }, 0.0f},
        {"Cylinder", [](float) { return 0.5f; }, 0.5f},
        // Round ends squashed to a quarter of the height each: an ellipse of 0.5 across, 0.25 up.
        {"Capsule",
         [](float y) {
             const float t = (std::fabs(y) - 0.25f) / 0.25f;
             return std::fabs(y) <= 0.25f ? 0.5f : 0.5f * std::sqrt(std::max(0.0f, 1.0f - t * t));
         },
         0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshPtr mesh = Mesh::Load(c.name);
        ASSERT_EQ(mesh->primitives.size(), 1u);
        const MeshPrimitive& p = mesh->primitives[0];
        EXPECT_GT(p.indices.size(), 36u * 4) << "drawn as a box";
        EXPECT_TRUE(p.surface.tinted);
        EXPECT_NEAR(mesh->bounds.extents.x, 0.5f, 1e-4f);
        EXPECT_NEAR(mesh->bounds.extents.y, 0.5f, 1e-4f);
        EXPECT_NEAR(mesh->bounds.extents.z, 0.5f, 1e-4f);
        for (const MeshVertex& v : p.vertices) {
            const float across = std::hypot(v.position.x, v.position.z);
            const bool cap = std::fabs(v.normal.y) > 0.999f && std::fabs(std::fabs(v.position.y) - 0.5f) < 1e-5f;
            // A flat cap's points lie inside the rim; every other point on the surface.
            if (cap)
                EXPECT_LE(across, 0.5f + 1e-4f);
            else
                ASSERT_NEAR(across, c.radiusAt(v.position.y), 2e-3f) << "at y " << v.position.y;
            // Normals point away from the centre line.
            const Vector3 axis(0, std::clamp(v.position.y, -c.core, c.core), 0);
            EXPECT_GE(glm::dot(v.normal, v.position - axis), -1e-4f);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        // Closed: every edge is shared by exactly two triangles (counted by position, as the seams repeat points).
        std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
        auto key = [](const Vector3& v) {
            return std::make_tuple(static_cast<int>(std::lround(v.x * 1e4f)), static_cast<int>(std::lround(v.y * 1e4f)),
                                   static_cast<int>(std::lround(v.z * 1e4f)));
        };
        for (size_t t = 0; t < p.indices.size(); t += 3) {
            decltype(key(Vector3())) k[3];
            for (int e = 0; e < 3; ++e) k[e] = key(p.vertices[p.indices[t + static_cast<size_t>(e)]].position);
            ASSERT_TRUE(k[0] != k[1] && k[1] != k[2] && k[0] != k[2]) << "a triangle without area";
            for (int e = 0; e < 3; ++e) edges[std::minmax(k[e], k[(e + 1) % 3])]++;
        }
        int open = 0;
        for (const auto& [edge, count] : edges) open += count != 2;
        EXPECT_EQ(open, 0) << "the surface has holes";
    }
    // A sphere renderer is stretched over its local box like the other primitives.
    GameObject* ball = GameObject::Create("Ball");
    auto* r = ball->AddComponent<MeshRenderer>();
    r->mesh = "Sphere";
    r->boundsSize = {2, 2, 2};
    EXPECT_TRUE(r->isPrimitive());
    EXPECT_NEAR(r->bounds().extents.x, 1.0f, 1e-4f);
}

// Headlights light the road ahead as a cone from between the pair of lamps,
// glowing lamps all round; a frame keeps the nearest that reach into the view.
TEST(Mesh, HeadlightsAndGlowingLampsLightTheViewNearestFirst) {
    ScratchAssets assets;
    assets.Write("resources/Meshes/Lit.gltf", SquareGltf(6, "head"));
    TestWorld world(assets.root());
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->SetAspect(16.0f / 9.0f);
    camera->farClipPlane = 500;
    auto car = [](const char* name, const Vector3& at, float heading) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        o->transform().SetRotation(math::Euler(0, heading, 0));
        o->AddComponent<MeshRenderer>()->mesh = "Meshes/Lit";
        return o;
    };
    car("Ahead", {0, 0, 10}, 0);
    car("Behind", {0, 0, -5}, 0);       // out of view, its cone shines into it
    car("FarBehind", {0, 0, -60}, 0);   // its light fades out before the view begins
    car("FarAhead", {0, 0, 200}, 0);    // past the distance lights are looked for
    car("Crossing", {-20, 0, 30}, 90);  // heading along +x
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform().SetPosition({3, 4, 40});
    auto* glow = lamp->AddComponent<MeshRenderer>();
    glow->sharedMaterial = std::make_shared<Material>();
    glow->sharedMaterial->SetColor({0, 1, 0, 1});
    glow->sharedMaterial->SetFloat("_Emission", 0.8f);
    GameObject* dark = GameObject::Create("Unlit");  // a plain box: no light
    dark->transform().SetPosition({1, 0, 8});
    dark->AddComponent<MeshRenderer>();

    DrawList list;
    list.Build(DrawView::Of(*camera));
    EXPECT_TRUE(list.lights().empty()) << "a list asked for no lights has none";

    list.maxLights = DrawList::kMaxLights;
    list.Build(DrawView::Of(*camera));
    ASSERT_EQ(list.lights().size(), 4u);
    const DrawLight& behind = list.lights()[0];
    EXPECT_NEAR(behind.position.z, -5.0f, 1e-3f);
    EXPECT_NEAR(behind.position.y, 1.0f, 1e-3f);  // the lamp part's middle, not the object's origin
    EXPECT_GT(behind.direction.z, 0.95f);
    EXPECT_LT(behind.direction.y, 0.0f) << "headlights dip towards the road";
    EXPECT_GT(behind.cosCone, 0.5f);
    EXPECT_NEAR(list.lights()[1].position.z, 10.0f, 1e-3f);
    const DrawLight& crossing = list.lights()[2];
    EXPECT_NEAR(crossing.position.x, -20.0f, 1e-3f);
    EXPECT_GT(crossing.direction.x, 0.95f);
    const DrawLight& green = list.lights()[3];
    EXPECT_EQ(green.cosCone, -1.0f);
    EXPECT_GT(green.color.g, 0.5f);
    EXPECT_EQ(green.color.r, 0.0f);

    list.maxLights = 2;
    list.Build(DrawView::Of(*camera));
    ASSERT_EQ(list.lights().size(), 2u);
    EXPECT_NEAR(list.lights()[0].position.z, -5.0f, 1e-3f);
    EXPECT_NEAR(list.lights()[1].position.z, 10.0f, 1e-3f);
}
