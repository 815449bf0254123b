// The lifecycle rules every component relies on.
#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/Random.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// Shared by all recorders, so entries from different objects land in one list in the order the
// callbacks ran, and a test can compare the order across objects. Tests clear it between phases to
// keep only the callbacks of the step they check.
std::vector<std::string> journal;
// AddComponent is given no id, and Awake may already run inside it, so the id has to be waiting
// here before the component is constructed.
std::string nextId;

// Writes every callback it gets into the journal under the id it was made with.
class Recorder : public Component {
public:
    // Read during construction, so even the first Awake is journaled under the right id.
    std::string id = nextId;
    void Awake() override { journal.push_back(id + ".Awake"); }
    void OnEnable() override { journal.push_back(id + ".OnEnable"); }
    void Start() override { journal.push_back(id + ".Start"); }
    void Update() override { journal.push_back(id + ".Update"); }
    void LateUpdate() override { journal.push_back(id + ".LateUpdate"); }
    void FixedUpdate() override { journal.push_back(id + ".FixedUpdate"); }
    void OnDisable() override { journal.push_back(id + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
};

// Sets the id first, then adds; a recorder added without this helper would take the id of the one
// before it.
Recorder* AddRecorder(GameObject* o, const std::string& id) {
    nextId = id;
    return o->AddComponent<Recorder>();
}

// Each test gets its own world. The journal outlives it, so SetUp drops whatever earlier tests
// left there.
struct Lifecycle : ::testing::Test {
    TestWorld world;
    void SetUp() override { journal.clear(); }
};

}  // namespace

TEST_F(Lifecycle, OneFrameRunsStartThenFixedThenUpdateThenLateUpdate) {
    GameObject* o = GameObject::Create("A");
    journal.clear();
    AddRecorder(o, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    // A shorter frame, such as 1/60 s, would not fill the 0.02 s step, and FixedUpdate could be
    // missing from the list below.
    world.Frame(0.02);  // exactly one fixed step
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateEvenWhenEnabledLater) {
    GameObject* o = GameObject::Create("A");
    Recorder* r = AddRecorder(o, "a");
    r->SetEnabled(false);
    // These frames pass while the component is disabled. Had they used up its Start, the entry
    // after OnEnable below would be a different one.
    world.StepFrames(3);
    journal.clear();
    r->SetEnabled(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(journal[0], "a.OnEnable");
    EXPECT_EQ(journal[1], "a.Start");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Update"), 1);
    journal.clear();
    // A second enable after Start has run: OnEnable may repeat, Start must not.
    r->SetEnabled(false);
    r->SetEnabled(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Start"), 0);
}

TEST_F(Lifecycle, AwakeRunsForADisabledComponentButOnEnableWaits) {
    GameObject* o = GameObject::Create("A");
    o->SetActive(false);
    Recorder* r = AddRecorder(o, "a");
    r->SetEnabled(false);
    EXPECT_TRUE(journal.empty());  // nothing wakes on an inactive object
    // The object's activation brings Awake, but the component's own switch is still off, so no
    // OnEnable follows.
    o->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake"}));
}

TEST_F(Lifecycle, ActivationWakesParentsFirstAndDeactivationDisablesChildrenFirst) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C");
    // The child is active itself, so it must hang under the inactive parent before its recorder is
    // added, or that recorder would wake at once.
    child->transform().SetParent(&parent->transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    journal.clear();
    parent->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "p.OnDisable"}));
    // The parent's state decides the first flag; the child's own switch was never touched, so it
    // would come back with the parent.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndEmptiesReferences) {
    GameObject* o = GameObject::Create("A");
    GameObject* child = GameObject::Create("B");
    child->transform().SetParent(&o->transform());
    Recorder* r = AddRecorder(o, "a");
    AddRecorder(child, "b");
    // These handles can be asked after the objects are freed, which the raw pointers can't. Only
    // the parent is passed to Destroy, so childRef shows that the child goes with it.
    Ref<GameObject> objectRef = o;
    Ref<Recorder> componentRef = r;
    Ref<GameObject> childRef = child;
    // Gets Start out of the way before the journal is cleared.
    world.Frame(1.0 / 60);
    journal.clear();
    Destroy(o);
    EXPECT_TRUE(objectRef);  // still there for the rest of this frame
    EXPECT_TRUE(journal.empty());
    world.Frame(1.0 / 60);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(childRef);
    // The destroyed object no longer updated in the frame it went away in? It did:
    // destruction comes last in the frame. Children disable and go first.
    auto at = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
    // An entry that is absent gets the journal's size as its position, so an absent left-hand
    // entry fails the comparison.
    EXPECT_LT(at("a.Update"), at("b.OnDisable"));
    EXPECT_LT(at("b.OnDisable"), at("a.OnDisable"));
    EXPECT_LT(at("b.OnDestroy"), at("a.OnDestroy"));
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObjectAndItsOtherComponents) {
    GameObject* o = GameObject::Create("A");
    Recorder* first = AddRecorder(o, "x");
    Recorder* second = AddRecorder(o, "y");
    Ref<Recorder> firstRef = first, secondRef = second;
    Destroy(first);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(secondRef);
    EXPECT_EQ(o->GetComponent<Recorder>(), second);
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Update runs every frame; without this the second frame would add another recorder
            // and mix its Awake and OnEnable into the journal.
            if (done) return;
            done = true;
            AddRecorder(&gameObject(), "late");
        }
    };
    GameObject* o = GameObject::Create("A");
    o->AddComponent<Spawner>();
    world.Frame(1.0 / 60);
    // The new component wakes inside the running Update, yet gets no LateUpdate in this frame,
    // although that phase is still to come.
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    journal.clear();
    world.Frame(1.0 / 60);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0], "late.Start");
    EXPECT_EQ(journal.back(), "late.LateUpdate");
}

TEST_F(Lifecycle, FixedUpdateFollowsScaledTimeAndStopsAtTimeScaleZero) {
    GameObject* o = GameObject::Create("A");
    AddRecorder(o, "a");
    journal.clear();
    world.Step(1.0);
    // One second of game time in steps of 0.02 s: 1.0 / 0.02 = 50.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 50);
    journal.clear();
    Time::SetTimeScale(0);
    world.Step(1.0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Update"), 60);  // frames go on
    Time::SetTimeScale(0.5);
    journal.clear();
    world.Step(1.0);
    // At half scale the same second holds 0.5 s of game time: 0.5 / 0.02 = 25.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 25);
}

TEST_F(Lifecycle, AFailingHookIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        void Update() override { throw std::runtime_error("wheel fell off"); }
    };
    LogCapture capture;
    GameObject::Create("Bad")->AddComponent<Faulty>();
    // A second object whose Update must still run in the frame where the other one throws.
    AddRecorder(GameObject::Create("Good"), "g");
    world.Frame(1.0 / 60);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "wheel fell off"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "g.Update"), journal.end());
}

TEST_F(Lifecycle, ClocksAdvanceAndTimeScaleScalesOnlyGameTime) {
    world.Step(1.0);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_EQ(Time::frameCount(), 60);
    Time::SetTimeScale(0);
    world.Step(1.0);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    // Real time counts both seconds, while game time stood still during the second one.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-6);
}

TEST(WorldRandom, TheSameStartValueRepeatsTheSameRun) {
    std::vector<int> first, second;
    {
        // The first world ends with its block, so the two runs never overlap; equal draws mean
        // each new world starts the random sequence afresh.
        TestWorld w;
        for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    }
    {
        TestWorld w;
        for (int i = 0; i < 20; ++i) second.push_back(Random::Range(0, 1000));
    }
    EXPECT_EQ(first, second);
}

TEST(WorldDispatcher, WorkPostedFromAnotherThreadRunsInTheNextFrameOnTheMainThread) {
    TestWorld world;
    auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    // The queue is fetched here on the main thread, as the capture is evaluated before the worker
    // starts; the worker only enqueues.
    std::thread worker(
        [q = MainThreadDispatcher::Queue(), &ranOn] { q->Enqueue([&ranOn] { ranOn = std::this_thread::get_id(); }); });
    // After the join the work is surely queued, and ranOn can be read without a race.
    worker.join();
    // A default id stands for no thread: queueing alone has not run the work.
    EXPECT_EQ(ranOn, std::thread::id());
    world.Frame(1.0 / 60);
    EXPECT_EQ(ranOn, mainId);
}
