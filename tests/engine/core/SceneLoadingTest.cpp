// Scene and resource files: values, references, wired operations, nesting,
// loading modes, and clear messages for bad content.
#include "tests/support/TestWorld.h"

#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace testcomponents {

// Loads scene and resource files into a fresh TestWorld and checks the objects, log lines and load
// progress that result. Small component types give the files something to fill: Describe maps the
// names written in a file to members, and KORVELD_COMPONENT makes the type known to the registry.
// Tests use LoadNow when the scene must be there at once, and the SceneManager calls when the
// point is which frame a load lands in. A LogCapture counts what is logged after it is created, so
// its place before or after a load decides which messages a test sees.
enum class Colour { RED, GREEN };
// The strings are the spellings a file may use. A value outside the list is refused with a
// message, as PURPLE is in the Mistakes scene.
KORVELD_ENUM_NAMES(Colour, {Colour::RED, "RED"}, {Colour::GREEN, "GREEN"})

struct Point {
    float x = 0;
    int n = 0;
    // A plain struct needs names for its fields too, so that each entry of the door's points list
    // can be read from an object with "x" and "n".
    static void Describe(StructType<Point>& t) { t.Field("x", &Point::x).Field("n", &Point::n); }
};

class TestDoor : public Component {
public:
    // The tests of bad content rely on this default: a width that is not a number is reported and
    // leaves 1 in place.
    float width = 1;
    Colour colour = Colour::RED;
    std::vector<Point> points;
    Ref<GameObject> frame;
    Ref<TestDoor> other;
    int opened = 0;
    int count = 0;
    bool frameSetAtAwake = false;

    // Records whether references were ready by the time Awake ran. The flag is false just when
    // other is already set and frame is not, so a door without other passes whatever its frame is.
    void Awake() override { frameSetAtAwake = static_cast<bool>(frame) || !other; }
    void Open() { ++opened; }
    void SetWidth(float w) { width = w; }
    void SetCount(int c) { count = c; }

    // These strings are the contract with the files and with Registry::Call, where an operation is
    // written as "TestDoor.SetWidth". Renaming a member is harmless as long as its string stays;
    // changing a string breaks the content that uses it.
    static void Describe(ComponentType<TestDoor>& t) {
        t.Field("width", &TestDoor::width)
            .Field("colour", &TestDoor::colour)
            .Field("points", &TestDoor::points)
            .Field("frame", &TestDoor::frame)
            .Field("other", &TestDoor::other)
            .Operation("Open", &TestDoor::Open)
            .Operation("SetWidth", &TestDoor::SetWidth)
            .Operation("SetCount", &TestDoor::SetCount);
    }
};
KORVELD_COMPONENT(TestDoor);

class TestClicker : public Component {
public:
    // Carries no value, so an operation wired here that takes an argument must get it from the
    // wiring. onValue below can pass on the int it is invoked with.
    Event<> onClick;
    Event<int> onValue;
    static void Describe(ComponentType<TestClicker>& t) {
        t.Field("onClick", &TestClicker::onClick).Field("onValue", &TestClicker::onValue);
    }
};
KORVELD_COMPONENT(TestClicker);

}  // namespace testcomponents

using namespace testcomponents;

TEST(SceneLoading, ASceneFileSetsValuesAndResolvesReferencesBeforeAwake) {
    TestWorld world;
    // Created before the load, so the zero counts below cover each message the load itself gives.
    LogCapture capture;
    Scene* scene = world.scenes().LoadNow("Garage", LoadSceneMode::Single);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0);

    GameObject* gate = GameObject::Find("Building/Gate");
    ASSERT_NE(gate, nullptr);
    auto* door = gate->GetComponent<TestDoor>();
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(door->width, 4);
    EXPECT_EQ(door->colour, Colour::GREEN);
    ASSERT_EQ(door->points.size(), 2u);
    EXPECT_FLOAT_EQ(door->points[1].x, -1);
    EXPECT_EQ(door->points[1].n, 7);
    // References are compared by identity with what Find returns: a copy of the frame with equal
    // values would fail here.
    EXPECT_EQ(door->frame.Get(), GameObject::Find("Building/Frame"));
    EXPECT_EQ(door->other.Get(), GameObject::Find("Shed")->GetComponent<TestDoor>());
    EXPECT_TRUE(door->frameSetAtAwake);
    // The shed's door is switched off in the file, yet the reference to it above still resolves.
    EXPECT_FALSE(door->other->enabled());
    Vector3 p = gate->transform().position();
    EXPECT_NEAR(p.z, 3, 1e-5);
    EXPECT_NEAR(gate->transform().forward().x, 1, 1e-5);  // turned 90 degrees about y
    EXPECT_EQ(GameObject::FindWithTag("Finish"), GameObject::Find("Building/Frame"));
}

TEST(SceneLoading, WiredEventListsCallRegisteredOperationsInOrder) {
    TestWorld world;
    world.scenes().LoadNow("Garage", LoadSceneMode::Single);
    auto* clicker = GameObject::Find("Panel")->GetComponent<TestClicker>();
    auto* door = GameObject::Find("Building/Gate")->GetComponent<TestDoor>();
    GameObject* shed = GameObject::Find("Shed");
    // One click has three effects: opened goes from 0 to 1, width from the file's 4 to 7.5, and
    // the shed is switched off. The event has no argument, so 7.5 comes from the wiring.
    clicker->onClick.Invoke();
    EXPECT_EQ(door->opened, 1);
    EXPECT_FLOAT_EQ(door->width, 7.5f);
    EXPECT_FALSE(shed->activeSelf());
    clicker->onValue.Invoke(42);  // a one-argument operation receives the event's value
    EXPECT_EQ(door->count, 42);
}

TEST(SceneLoading, OperationsCanBeCalledByNameWithAnArgument) {
    TestWorld world;
    world.scenes().LoadNow("Garage", LoadSceneMode::Single);
    GameObject* gate = GameObject::Find("Building/Gate");
    // Created after the load, so the count at the end holds nothing but messages from the calls.
    LogCapture capture;
    // The argument can be part of the text, as here, or be passed as a JSON value beside the bare
    // name, as with SetCount below.
    EXPECT_TRUE(Registry::Global().Call(*gate, "TestDoor.SetWidth(2)"));
    EXPECT_FLOAT_EQ(gate->GetComponent<TestDoor>()->width, 2);
    nlohmann::json arg = 3;
    EXPECT_TRUE(Registry::Global().Call(*gate, "TestDoor.SetCount", &arg));
    EXPECT_EQ(gate->GetComponent<TestDoor>()->count, 3);
    EXPECT_FALSE(Registry::Global().Call(*gate, "TestDoor.Fly"));
    // TestClicker is a known type but describes no operations, so the name before the dot does not
    // fall back to another component that has an Open.
    EXPECT_FALSE(Registry::Global().Call(*gate, "TestClicker.Open"));
    EXPECT_FALSE(Registry::Global().Call(*gate, "TestDoor.SetWidth(\"wide\")"));
    EXPECT_FALSE(Registry::Global().Call(*gate, "NoDot"));
    // One error for each of the four refused calls: no such operation, wrong component, wrong
    // argument type, no dot. The two good calls add none.
    EXPECT_EQ(capture.Count(LogLevel::Error), 4);
}

TEST(SceneLoading, NestedResourcesKeepTheirOwnReferencesAndTakeOverrides) {
    TestWorld world;
    world.scenes().LoadNow("Garage", LoadSceneMode::Single);
    GameObject* crate = GameObject::Find("Crate1");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->tag, "Cargo");
    EXPECT_EQ(crate->layer, 9);
    EXPECT_NEAR(crate->transform().position().x, 5, 1e-6);
    auto* door = crate->GetComponent<TestDoor>();
    // The resource file itself says 2.5, as the next test shows; the scene that nests the crate
    // replaces it with 9.
    EXPECT_FLOAT_EQ(door->width, 9);                                              // overridden here
    EXPECT_EQ(door->frame.Get(), &crate->transform().Find("Lid")->gameObject());  // its own reference
    // Unlike frame, which stays within the crate, this reference leads out of it to an object of
    // the surrounding scene.
    EXPECT_EQ(door->other.Get(), GameObject::Find("Shed")->GetComponent<TestDoor>());
    EXPECT_EQ(crate->GetComponents<TestDoor>().size(), 1u);  // the override did not add a second one
}

TEST(SceneLoading, ResourcesLoadByPathAndInstancesAreIndependent) {
    TestWorld world;
    GameObject* a = Resources::Load("Props/Crate");
    GameObject* b = Instantiate(Resources::LoadPrefab("Props/Crate"), Vector3(0, 0, 10), math::Identity());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // If the two shared their component data, this write would show up in b, which must still read
    // the file's 2.5.
    a->GetComponent<TestDoor>()->width = 100;
    EXPECT_FLOAT_EQ(b->GetComponent<TestDoor>()->width, 2.5f);
    EXPECT_NEAR(b->transform().position().z, 10, 1e-6);
    // The lid is switched off in the file, and Find on a transform still reaches it.
    EXPECT_FALSE(a->transform().Find("Lid")->gameObject().activeSelf());
}

TEST(SceneLoading, BadContentIsReportedByFileObjectAndFieldWithoutCrashing) {
    TestWorld world;
    LogCapture capture;
    Scene* scene = world.scenes().LoadNow("Mistakes", LoadSceneMode::Single);
    // Wrong values inside well-formed JSON do not fail the load: the scene comes back and the
    // mistakes are found in the log. A file that cannot be parsed gives null instead, as the next
    // test shows.
    ASSERT_NE(scene, nullptr);
    std::string file = "Mistakes.json";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown component type"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "NoSuchType"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "field width: expected a number"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown value \"PURPLE\""));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no object at \"Nowhere\""));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "field hinges: unknown field"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Props/Missing"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "nested too deeply"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "layer must be 0 to 31"));
    // Errors must name the scene file so an author knows where to look. Those about nested
    // resources are let through, since they may name the resource instead; warnings are not
    // checked here.
    for (const auto& line : capture.Lines()) {
        bool aboutNestedFile =
            line.text.find("Props/") != std::string::npos || line.text.find("nested") != std::string::npos;
        if (line.level == LogLevel::Error && !aboutNestedFile) {
            EXPECT_NE(line.text.find(file), std::string::npos) << line.text;
        }
    }
    // The good parts still load, with defaults where values were bad.
    auto* door = GameObject::Find("A")->GetComponent<TestDoor>();
    ASSERT_NE(door, nullptr);
    // The bad value is skipped rather than read as zero, so the member keeps its initial 1.
    EXPECT_FLOAT_EQ(door->width, 1);
    EXPECT_NE(GameObject::Find("Ghost"), nullptr);
}

TEST(SceneLoading, MissingAndMalformedFilesGiveOneClearMessage) {
    TestWorld world;
    LogCapture capture;
    EXPECT_EQ(world.scenes().LoadNow("Malformed", LoadSceneMode::Single), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Malformed.json: malformed JSON"));
    EXPECT_EQ(Resources::Load("Props/Broken"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Broken.json: malformed JSON"));
    EXPECT_EQ(Resources::Load("Props/Nothing"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nothing.json: cannot be read"));
    // The Garage scene does exist, but a resource path may not climb out of its folder, so the
    // refusal is about the path and not about a file that cannot be read.
    EXPECT_EQ(Resources::Load("../scenes/Garage"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "stays inside"));
}

TEST(SceneManagement, AdditiveAsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    TestWorld world;
    world.scenes().LoadNow("Menu", LoadSceneMode::Single);
    auto op = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    // Cleared before any frame runs, so the load cannot activate before the test has seen it
    // waiting.
    op->allowSceneActivation = false;
    bool completed = false;
    // The listener writes to a local by reference, so the load has to complete while this test is
    // still running, as it does below.
    op->completed.AddListener([&](AsyncOperation&) { completed = true; });
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    // The frame after the request waits for the worker's parse, so the load
    // takes the same frames in every run, however slow the machine.
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // Half a second more changes nothing: the hold ends through the flag, not through time.
    world.Step(0.5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("ExtraRoot"), nullptr);
    op->allowSceneActivation = true;
    world.Frame(1.0 / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(completed);
    EXPECT_NE(GameObject::Find("ExtraRoot"), nullptr);
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);  // additive: the first scene stays
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load adds a scene without making it the active one.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");

    auto unload = SceneManager::UnloadSceneAsync("Extra");
    world.Frame(1.0 / 60);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(GameObject::Find("ExtraRoot"), nullptr);
}

TEST(SceneManagement, ASingleLoadReplacesScenesButKeepsObjectsMarkedToSurvive) {
    TestWorld world;
    world.scenes().LoadNow("Garage", LoadSceneMode::Single);
    GameObject* keeper = GameObject::Find("Shed");
    KeepAcrossScenes(keeper);
    // A Ref turns false once its object is destroyed, which is how the gate can be asked about
    // after the load. A raw pointer to the gate would dangle by then; keeper may stay raw because
    // the shed survives.
    Ref<GameObject> keeperRef = keeper, gateRef = GameObject::Find("Building/Gate");
    SceneManager::LoadScene("Menu");
    EXPECT_TRUE(gateRef);  // the load happens at the start of the next frame
    world.Frame(1.0 / 60);
    EXPECT_FALSE(gateRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(keeper->scene()->name(), "KeepAcrossScenes");
    EXPECT_NE(FindObjectOfType<TestDoor>(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    // The scene that holds the surviving objects is not counted: the shed lives in one named
    // KeepAcrossScenes, yet the count is 1 for Menu alone.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST(SceneManagement, AFailedAsyncLoadReportsAndLeavesTheCurrentSceneAlone) {
    TestWorld world;
    world.scenes().LoadNow("Menu", LoadSceneMode::Single);
    LogCapture capture;
    auto op = SceneManager::LoadSceneAsync("NoSuchScene");
    world.Frame(1.0 / 60);  // a failure is known in the frame after the request, as a parse is
    EXPECT_TRUE(op->isDone());
    // isDone is true for a failed load as well, so code that waits for it has to look at failed
    // before using the scene.
    EXPECT_TRUE(op->failed());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "NoSuchScene.json"));
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
}

namespace testcomponents {
// Wakes first in its scene and switches on an object of a later root, then
// starts a sequence there: the later root already counts as active.
class TestEarlyRiser : public Component {
public:
    Ref<GameObject> panel;
    bool started = false;
    void Awake() override {
        // The panel must be switched on before StartSequence below. The Ref is used without a
        // test, so the scene file has to set it.
        panel->SetActive(true);
        auto* host = panel->GetComponent<TestDoor>();
        // Stays false both when the panel has no TestDoor and when the door refuses to start the
        // sequence.
        started = host && static_cast<bool>(host->StartSequence(Hold()));
    }
    static Sequence Hold() { co_await NextFrame(); }
    static void Describe(ComponentType<TestEarlyRiser>& t) { t.Field("panel", &TestEarlyRiser::panel); }
};
KORVELD_COMPONENT(TestEarlyRiser);
}  // namespace testcomponents

TEST(SceneLoading, CodeInAwakeSeesEveryObjectOfItsSceneAsActive) {
    TestWorld world;
    world.scenes().LoadNow("EarlyRiser", LoadSceneMode::Single);
    auto* riser = GameObject::Find("Riser")->GetComponent<TestEarlyRiser>();
    // Awake ran within LoadNow, so the result is settled without running a frame.
    EXPECT_TRUE(riser->started);
    EXPECT_TRUE(GameObject::Find("Later/Panel")->activeInHierarchy());
}
