// Large but finite numbers in a resource: each is named by file and field and
// left out, and the crate built from the rest falls, lands and is found by the
// queries as a number, never as NaN. Before the bounds such values reached
// Bullet and the query grid as they were.
#include "tests/engine/physics/components/ComponentScene.h"
#include "tests/support/ScratchAssets.h"

#include "engine/base/WorldBounds.h"
#include "engine/core/Resources.h"

#include <map>

using namespace korveld;
using korveld::testing::ScratchAssets;
using korveld::testing::TestWorld;

namespace {

// A crate of 40 kg with a bumper sphere, one value of which is replaced.
std::string Crate(const std::map<std::string, std::string>& with) {
    auto value = [&](const std::string& key, const std::string& fallback) {
        auto it = with.find(key);
        return it == with.end() ? fallback : it->second;
    };
    return R"({ "name": "Crate", "position": )" + value("position", "[0, 3, 0]") + R"(, "scale": )" +
           value("scale", "1") + R"(, "components": [
               { "type": "Rigidbody", "mass": )" +
           value("mass", "40") + R"(, "centerOfMass": )" + value("centerOfMass", "[0, 0, 0]") + R"( },
               { "type": "BoxCollider", "size": )" +
           value("size", "[1, 1, 1]") + R"(, "center": )" + value("center", "[0, 0, 0]") + R"( } ],
             "children": [ { "name": "Bumper", "components": [
               { "type": "SphereCollider", "radius": )" +
           value("radius", "0.3") + R"( },
               { "type": "MeshCollider", "vertices": )" +
           value("vertices", "[[0, 0, 0], [0.1, 0, 0], [0, 0, 0.1]]") +
           R"(, "indices": [0, 1, 2], "enabled": false } ] } ] })";
}

}  // namespace

TEST(OutOfRangeFields, AValueBeyondTheWorldIsNamedAndLeftOutAndTheCrateStaysANumber) {
    const struct {
        const char* field;  // as named in the error
        std::string key, value;
    } cases[] = {
        {"field position", "position", "[2.1e9, 3, 0]"},
        {"field position", "position", "[0, 3, 1e39]"},  // past what a float holds
        {"field scale", "scale", "1e9"},
        {"field scale", "scale", "[1, 2e5, 1]"},
        {"field mass", "mass", "1.8e19"},
        {"field mass", "mass", "1e-9"},
        {"field centerOfMass", "centerOfMass", "[1e9, 0, 0]"},
        {"field size", "size", "[1e9, 1, 1]"},
        {"field center", "center", "[0, -3e5, 0]"},
        {"field radius", "radius", "1e9"},
        {"field radius", "radius", "-2"},
        {"field vertices", "vertices", "[[0, 0, 0], [2.1e9, 0, 0], [0, 0, 1]]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + c.value);
        ScratchAssets assets;
        assets.Write("resources/Props/Crate.json", Crate({{c.key, c.value}}));
        TestWorld world(assets.root());
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().localPosition = {0.0f, -0.5f, 0.0f};
        ground->AddComponent<BoxCollider>()->size = {100.0f, 1.0f, 100.0f};
        LogCapture log;
        GameObject* crate = Resources::Load("Props/Crate");
        ASSERT_NE(crate, nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string line = log.Lines().front().text;
        EXPECT_NE(line.find("resources/Props/Crate.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.field), std::string::npos) << line;

        world.Step(2);  // falls 2.5 m and settles on the ground
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Lines().back().text;
        auto* body = crate->GetComponent<Rigidbody>();
        const Vector3 at = crate->transform().position();
        EXPECT_TRUE(bounds::IsFinite(at) && bounds::IsFinite(body->velocity()));
        EXPECT_NEAR(at.y, 0.5f, 0.05f);
        // A mass left out leaves the Rigidbody's default of 1 kg.
        EXPECT_FLOAT_EQ(WorldService<PhysicsSystem>().world().GetMass(body->bodyId()), c.key == "mass" ? 1.0f : 40.0f);
        const auto hit = Physics::Raycast(at + Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 20.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->rigidbody, body);
        EXPECT_NEAR(hit->distance, 9.5f, 0.05f);
    }
}
