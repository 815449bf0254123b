// Materials: shared by name, copied per renderer on request, read from files.
#include "tests/support/TestWorld.h"

#include "engine/core/Resources.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

// Loads materials from the test assets and reads their properties back, first directly and then
// through renderers. The tests lean on two rules: Load gives one object per path, so a change made
// through one pointer shows through the others, and material() puts a private copy into the
// renderer's sharedMaterial. The expected colours, floats and scales come from the asset files, so
// an edit to an asset has to be matched here. Where messages are checked, the LogCapture is made
// before the load that causes them.
TEST(Material, AMaterialFileGivesItsShaderAndProperties) {
    TestWorld world;
    LogCapture capture;
    MaterialPtr road = Material::Load("Materials/Road");
    EXPECT_EQ(road->shader, "Unlit/Texture");
    EXPECT_EQ(road->color(), (Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(road->GetFloat("_Amount"), 0.25f);
    EXPECT_EQ(road->GetVector("_Ratio"), Vector4(1, 1, 0, 0));
    EXPECT_EQ(road->mainTextureScale(), Vector2(2, 2));
    ASSERT_TRUE(road->mainTexture());
    EXPECT_EQ(road->mainTexture()->width(), 4);
    // Absent properties read as neutral values.
    EXPECT_FLOAT_EQ(road->GetFloat("_Missing"), 0);
    EXPECT_EQ(road->GetTextureOffset("_MainTex"), Vector2(0, 0));
    EXPECT_FALSE(road->HasProperty("_Missing"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    EXPECT_EQ(Material::Load("Materials/Road"), road);  // one per path
}

TEST(Material, RenderersNamingAMaterialShareItUntilOneAsksForItsOwn) {
    TestWorld world;
    // The two loads have to give separate renderers. If a and b were one object, the checks on b
    // after a->material() would read a's copy.
    auto* a = Resources::Load("Props/Cone")->GetComponent<MeshRenderer>();
    auto* b = Resources::Load("Props/Cone")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->sharedMaterial, b->sharedMaterial);
    // Scrolling the shared material shows on every renderer using it.
    Material::Load("Materials/Road")->SetMainTextureOffset({0, 0.5f});
    EXPECT_EQ(b->sharedMaterial->mainTextureOffset(), Vector2(0, 0.5f));

    // material() replaces a's sharedMaterial with the copy it returns, so from here on a and b
    // point at different materials.
    Material* own = a->material();
    EXPECT_EQ(own->name, "Materials/Road (Instance)");
    EXPECT_EQ(own, a->material());  // the same copy every time
    EXPECT_EQ(a->sharedMaterial.get(), own);
    own->SetColor({0, 1, 0, 1});
    own->SetFloat("_Amount", 1);
    // b still reads the values from the file, 0.25 and not 1, so writes to the copy did not reach
    // the shared material.
    EXPECT_EQ(b->sharedMaterial->color(), (Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(b->sharedMaterial->GetFloat("_Amount"), 0.25f);
    EXPECT_EQ(own->mainTextureOffset(), Vector2(0, 0.5f));  // copied with what it had

    a->sharedMaterial = Material::Load("Materials/Road");
    EXPECT_NE(a->material(), own);  // a new shared material gets a new copy
}

TEST(Material, ARendererWithoutMaterialGetsAPlainOneOfItsOwn) {
    TestWorld world;
    auto* line = GameObject::Create("Route")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->sharedMaterial, nullptr);
    // With sharedMaterial null, material() makes a material and stores it there, which is why the
    // next line can dereference sharedMaterial.
    line->material()->SetTextureOffset("_MainTex", {1, 1});
    EXPECT_EQ(line->sharedMaterial->mainTextureOffset(), Vector2(1, 1));
}

TEST(Material, BadOrMissingFilesAreReportedAndGivePlainMaterials) {
    TestWorld world;
    LogCapture capture;
    MaterialPtr bad = Material::Load("Materials/Bad");
    EXPECT_EQ(bad->shader, "Unlit/Color");
    // The entry that raised the error leaves no property behind, yet the load still returns a
    // usable material.
    EXPECT_FALSE(bad->HasProperty("_Amount"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "floats._Amount"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "glow"));
    // A missing file is reported at Info level, and the plain material keeps the name that was
    // asked for.
    MaterialPtr missing = Material::Load("Materials/Nowhere");
    EXPECT_EQ(missing->name, "Materials/Nowhere");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "Materials/Nowhere"));
    Material::Load("../secrets");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "stays inside assets/resources"));
}
