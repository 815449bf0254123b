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

#include <cstring>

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
std::string SquareGltf(int indexCount = 6) {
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
                {"name": "BrakeLight", "emissiveFactor": [1, 0, 0], "extras": {"light": "brake"}}],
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
