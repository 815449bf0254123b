// Scene and resource files whose lists and objects nest far too deep: each is
// refused with one error naming the file and the bound, and the process lives.
// Without the bound such a value overflowed the stack as soon as something
// copied it (an event's argument) or quoted it in a message (a bad field).
#include "tests/support/ScratchAssets.h"
#include "tests/support/TestWorld.h"

#include "engine/base/JsonFile.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korveld;
using korveld::testing::NestedList;
using korveld::testing::ScratchAssets;
using korveld::testing::TestWorld;

namespace deepdocuments {

class DeepProbe : public Component {
public:
    float width = 1;
    int count = 0;
    Event<> onPoke;
    void SetCount(int c) { count = c; }
    static void Describe(ComponentType<DeepProbe>& t) {
        t.Field("width", &DeepProbe::width)
            .Field("onPoke", &DeepProbe::onPoke)
            .Operation("SetCount", &DeepProbe::SetCount);
    }
};
KORVELD_COMPONENT(DeepProbe);

}  // namespace deepdocuments

namespace {

// Far past any stack: a walk that recurses once per level cannot survive it.
constexpr size_t kMillion = 1'000'000;

std::string SceneWithProbe(const std::string& probeValues) {
    return R"({ "objects": [ { "name": "Probe", "components": [ { "type": "DeepProbe", )" + probeValues + " } ] } ] }";
}

}  // namespace

TEST(DeepDocuments, ADocumentNestedPastTheBoundIsRefusedNamingTheFileAndTheBound) {
    struct Case {
        const char* what;
        std::string file;  // under the assets root
        std::string text;
        std::function<bool(TestWorld&)> loads;  // true when the content came in
        bool fileLoads = false;                 // the deep value is one call that is left out, not the file
    };
    auto loadScene = [](TestWorld& world) { return world.scenes().LoadNow("Deep", LoadSceneMode::Single) != nullptr; };
    const Case cases[] = {
        {"a field value", "scenes/Deep.json", SceneWithProbe(R"("width": )" + NestedList(kMillion)), loadScene},
        {"an event argument", "scenes/Deep.json",
         SceneWithProbe(R"("onPoke": [ { "call": "DeepProbe.SetCount", "arg": )" + NestedList(kMillion) + " } ]"),
         loadScene},
        {"an argument written in a call", "scenes/Deep.json",
         SceneWithProbe(R"x("onPoke": [ { "call": "DeepProbe.SetCount()x" + NestedList(kMillion) + R"x()" } ])x"),
         loadScene, true},
        {"a resource's field", "resources/Props/Deep.json",
         R"({ "name": "Deep", "components": [ { "type": "DeepProbe", "width": )" + NestedList(kMillion) + " } ] }",
         [](TestWorld&) { return Resources::Load("Props/Deep") != nullptr; }},
        {"a scene loaded in the background", "scenes/Deep.json", SceneWithProbe(R"("width": )" + NestedList(kMillion)),
         [](TestWorld& world) {
             auto op = SceneManager::LoadSceneAsync("Deep");
             world.Frame(1.0 / 60);
             return op->isDone() && !op->failed();
         }},
        {"one level past the bound", "scenes/Deep.json",
         // The probe's values sit five levels down: scene, objects, object, components, component.
         SceneWithProbe(R"("width": )" + NestedList(kMaxJsonDepth - 4)), loadScene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchAssets assets;
        assets.Write(c.file, c.text);
        TestWorld world(assets.root());
        LogCapture log;
        EXPECT_EQ(c.loads(world), c.fileLoads);
        GameObject* probe = GameObject::Find("Probe");
        EXPECT_EQ(probe != nullptr, c.fileLoads);
        if (probe) {
            probe->GetComponent<deepdocuments::DeepProbe>()->onPoke.Invoke();
            EXPECT_EQ(probe->GetComponent<deepdocuments::DeepProbe>()->count, 0) << "the refused call is not wired";
        }
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string line = log.Lines().back().text;
        EXPECT_NE(line.find(c.file), std::string::npos) << line;
        EXPECT_NE(line.find("nested more than " + std::to_string(kMaxJsonDepth)), std::string::npos) << line;
        EXPECT_LT(line.size(), 600u) << "the message quotes no value";
    }
}

TEST(DeepDocuments, ContentAtTheBoundStillLoads) {
    ScratchAssets assets;
    // Sixty-four levels in all, the innermost list holding the bad width.
    assets.Write("scenes/AtBound.json", SceneWithProbe(R"("width": )" + NestedList(kMaxJsonDepth - 5)));
    TestWorld world(assets.root());
    LogCapture log;
    ASSERT_NE(world.scenes().LoadNow("AtBound", LoadSceneMode::Single), nullptr);
    ASSERT_NE(GameObject::Find("Probe"), nullptr);
    // The value is wrong for a width, and the message quotes its start only.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Lines().back().text;
    EXPECT_NE(line.find("field width: expected a number, got [[[["), std::string::npos) << line;
    EXPECT_LT(line.size(), 300u) << line;
}
