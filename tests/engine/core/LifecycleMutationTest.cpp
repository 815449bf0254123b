// Lifecycle walks whose callbacks change the tree: objects destroyed at once or
// at the end of the frame from Awake, Start, OnDisable and OnDestroy, and
// components added to objects on their way out. Each walk finishes over what
// is still there; objects destroyed at once during a walk go when it ends.
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

std::vector<std::string> mutationJournal;
std::string mutationNextId;

// Journals its switch callbacks (not the per-frame ones) and, once, runs `act`
// after journaling the hook named `when`.
class Probe : public Component {
public:
    std::string id = mutationNextId;
    std::string when;
    std::function<void()> act;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        mutationJournal.push_back(id + "." + hook);
        if (!act || when != hook) return;
        auto run = std::move(act);
        act = nullptr;
        run();  // may free this component: nothing of it is read afterwards
    }
};

Probe* AddProbe(GameObject* o, const std::string& id) {
    mutationNextId = id;
    return o->AddComponent<Probe>();
}

// P with children A and B, and X, a root of its own; one probe on each.
struct Tree {
    std::map<char, GameObject*> objects;
    std::map<char, Probe*> probes;
    std::map<char, Ref<GameObject>> refs;

    explicit Tree(bool parentActive) {
        for (char name : {'p', 'a', 'b', 'x'}) {
            GameObject* o = GameObject::Create(std::string(1, name));
            objects[name] = o;
            refs[name] = o;
        }
        objects['p']->SetActive(parentActive);
        objects['a']->transform().SetParent(&objects['p']->transform());
        objects['b']->transform().SetParent(&objects['p']->transform());
        for (char name : {'p', 'a', 'b', 'x'}) probes[name] = AddProbe(objects[name], std::string(1, name));
        mutationJournal.clear();
    }
    GameObject* operator[](char name) const { return objects.at(name); }
    // The objects whose handles read empty, in name order.
    std::string Gone() const {
        std::string out;
        for (auto& [name, ref] : refs)
            if (!ref) out += name;
        return out;
    }
};

enum class Kill { Now, AtFrameEnd };  // DestroyImmediate, Destroy
enum class Trigger { ActivateParent, DeactivateParent, DestroyParentNow, DestroyAAtFrameEnd, DestroyAsProbeAtFrameEnd };

struct Mutation {
    const char* name;  // the case's test name
    const char* what;
    char actor;        // whose probe acts
    const char* hook;  // in which callback
    Kill kill;
    char target;
    Trigger trigger;
    std::string goneAtOnce;            // objects gone when the trigger returns
    std::vector<std::string> mutationJournal;  // over the trigger and the frame after it
    std::string goneAfterFrame;
};

using J = std::vector<std::string>;
const Mutation kMutations[] = {
    {"ChildAwakeDestroysSiblingAtOnce", "a child's Awake destroys its sibling at once while the parent activates", 'a',
     "Awake", Kill::Now, 'b', Trigger::ActivateParent, "b", J{"p.Awake", "p.OnEnable", "a.Awake", "a.OnEnable"}, "b"},
    {"ChildAwakeDestroysSiblingAtFrameEnd",
     "a child's Awake destroys its sibling at frame end while the parent activates", 'a', "Awake", Kill::AtFrameEnd,
     'b', Trigger::ActivateParent, "", J{"p.Awake", "p.OnEnable", "a.Awake", "a.OnEnable"}, "b"},
    {"ChildAwakeDestroysParentAtOnce", "a child's Awake destroys its parent at once", 'a', "Awake", Kill::Now, 'p',
     Trigger::ActivateParent, "abp", J{"p.Awake", "p.OnEnable", "a.Awake", "p.OnDisable", "a.OnDestroy", "p.OnDestroy"},
     "abp"},
    {"ChildOnDisableDestroysSiblingAtOnce",
     "the last child's OnDisable destroys its sibling at once while the parent deactivates", 'b', "OnDisable",
     Kill::Now, 'a', Trigger::DeactivateParent, "a", J{"b.OnDisable", "a.OnDisable", "p.OnDisable", "a.OnDestroy"},
     "a"},
    {"ChildOnDisableDestroysParentAtFrameEnd",
     "a child's OnDisable destroys its parent at frame end while the parent deactivates", 'b', "OnDisable",
     Kill::AtFrameEnd, 'p', Trigger::DeactivateParent, "",
     J{"b.OnDisable", "a.OnDisable", "p.OnDisable", "b.OnDestroy", "a.OnDestroy", "p.OnDestroy"}, "abp"},
    {"ChildOnDestroyDestroysSiblingAtOnce",
     "a child's OnDestroy destroys its sibling at once while the tree is deleted", 'b', "OnDestroy", Kill::Now, 'a',
     Trigger::DestroyParentNow, "abp",
     J{"b.OnDisable", "a.OnDisable", "p.OnDisable", "b.OnDestroy", "a.OnDestroy", "p.OnDestroy"}, "abp"},
    {"OnDestroyDestroysAnotherTreeAtOnce", "OnDestroy destroys another tree at once: it goes after this one", 'p',
     "OnDestroy", Kill::Now, 'x', Trigger::DestroyParentNow, "abpx",
     J{"b.OnDisable", "a.OnDisable", "p.OnDisable", "b.OnDestroy", "a.OnDestroy", "p.OnDestroy", "x.OnDisable",
       "x.OnDestroy"},
     "abpx"},
    {"FlushedChildOnDestroyDestroysParentAtOnce",
     "a child's OnDestroy in the end-of-frame flush destroys its parent at once", 'a', "OnDestroy", Kill::Now, 'p',
     Trigger::DestroyAAtFrameEnd, "abp",
     J{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "p.OnDisable", "b.OnDestroy", "p.OnDestroy"}, "abp"},
    {"ComponentOnDestroyDestroysItsObjectAtOnce", "a destroyed component's OnDestroy destroys its own object at once",
     'a', "OnDestroy", Kill::Now, 'a', Trigger::DestroyAsProbeAtFrameEnd, "a", J{"a.OnDisable", "a.OnDestroy"}, "a"},
};

}  // namespace

struct LifecycleMutationWalk : ::testing::TestWithParam<Mutation> {};
INSTANTIATE_TEST_SUITE_P(Cases, LifecycleMutationWalk, ::testing::ValuesIn(kMutations),
                         [](const ::testing::TestParamInfo<Mutation>& info) { return std::string(info.param.name); });

TEST_P(LifecycleMutationWalk, DestructionFromACallbackNeverLeavesTheWalkOnAFreedObject) {
    const Mutation& m = GetParam();
    SCOPED_TRACE(m.what);
    TestWorld world;
    Tree tree(m.trigger != Trigger::ActivateParent);
    const size_t objectsBefore = world.ObjectCount();
    Probe* actor = tree.probes.at(m.actor);
    actor->when = m.hook;
    actor->act = [target = tree[m.target], kill = m.kill] {
        if (kill == Kill::Now)
            DestroyImmediate(target);
        else
            Destroy(target);
    };
    switch (m.trigger) {
        case Trigger::ActivateParent: tree['p']->SetActive(true); break;
        case Trigger::DeactivateParent: tree['p']->SetActive(false); break;
        case Trigger::DestroyParentNow: DestroyImmediate(tree['p']); break;
        case Trigger::DestroyAAtFrameEnd:
            Destroy(tree['a']);
            world.Frame(1.0 / 60);
            break;
        case Trigger::DestroyAsProbeAtFrameEnd:
            Destroy(tree.probes.at('a'));
            world.Frame(1.0 / 60);
            break;
    }
    EXPECT_EQ(tree.Gone(), m.goneAtOnce);
    world.Frame(1.0 / 60);
    EXPECT_EQ(mutationJournal, m.mutationJournal);
    EXPECT_EQ(tree.Gone(), m.goneAfterFrame);
    EXPECT_EQ(world.ObjectCount(), objectsBefore - m.goneAfterFrame.size());
    for (auto& [name, ref] : tree.refs) {  // survivors keep their place in the tree
        if (ref) {
            EXPECT_EQ(ref->transform().parent() != nullptr, name == 'a' || name == 'b') << name;
        }
    }
}

namespace {
struct Addition {
    const char* name;
    char actor;   // whose OnDestroy adds the component
    char holder;  // where it is added
    bool atFrameEnd;
    bool accepted;
};
const Addition kAdditions[] = {
    {"ToItsOwnObjectDestroyedAtOnce", 'p', 'p', false, false},
    {"ToItsOwnObjectDestroyedAtFrameEnd", 'p', 'p', true, false},
    {"FromAChildToItsParentDestroyedAtOnce", 'a', 'p', false, false},
    {"FromAChildToItsParentDestroyedAtFrameEnd", 'a', 'p', true, false},
    {"ToAnotherObjectThatStays", 'p', 'x', false, true},
};
struct LifecycleMutationAdd : ::testing::TestWithParam<Addition> {};
INSTANTIATE_TEST_SUITE_P(Cases, LifecycleMutationAdd, ::testing::ValuesIn(kAdditions),
                         [](const ::testing::TestParamInfo<Addition>& info) { return std::string(info.param.name); });
}  // namespace

// An object whose destruction is under way takes no new components: they
// would never wake, and adding one changes the list its deletion is walking.
TEST_P(LifecycleMutationAdd, AComponentAddedInOnDestroyToAnObjectOnItsWayOutIsRefusedWithAnError) {
    const Addition& c = GetParam();
    TestWorld world;
    Tree tree(true);
    LogCapture capture;
    Probe* added = nullptr;
    bool called = false;
    Probe* actor = tree.probes.at(c.actor);
    actor->when = "OnDestroy";
    actor->act = [&added, &called, holder = tree[c.holder]] {
        called = true;
        added = AddProbe(holder, "late");
    };
    if (c.atFrameEnd) {
        Destroy(tree['p']);
        world.Frame(1.0 / 60);
    } else {
        DestroyImmediate(tree['p']);
    }
    ASSERT_TRUE(called);
    EXPECT_EQ(tree.Gone(), "abp");
    const bool woke = std::find(mutationJournal.begin(), mutationJournal.end(), "late.Awake") != mutationJournal.end();
    if (c.accepted) {
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(woke);
        EXPECT_EQ(tree['x']->GetComponents<Probe>().size(), 2u);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    } else {
        EXPECT_EQ(added, nullptr);
        EXPECT_FALSE(woke);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Probe not added to \"p\": it is being destroyed"));
    }
    EXPECT_EQ(std::count(mutationJournal.begin(), mutationJournal.end(), "p.OnDestroy"), 1);
}

TEST(LifecycleMutation, AComponentAddedAfterDestroyInTheSameFrameIsRefused) {
    TestWorld world;
    Tree tree(true);
    LogCapture capture;
    Destroy(tree['a']);
    EXPECT_EQ(AddProbe(tree['a'], "late"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Probe not added to \"a\""));
    Probe* kept = AddProbe(tree['p'], "kept");  // its parent is not going
    ASSERT_NE(kept, nullptr);
    world.Frame(1.0 / 60);
    EXPECT_EQ(tree.Gone(), "a");
    EXPECT_EQ(std::count(mutationJournal.begin(), mutationJournal.end(), "late.Awake"), 0);
    EXPECT_EQ(tree['p']->GetComponents<Probe>().size(), 2u);
}

namespace mutationcomponents {

Ref<GameObject> taken;  // the last victim, as it was before its taker's Awake destroyed it

// A built tree's member that, on waking, records whether its victim already
// counts as active and destroys it.
class VictimTaker : public Component {
public:
    Ref<GameObject> victim;
    bool immediately = true;
    void Awake() override {
        mutationJournal.push_back(std::string("taker.Awake victim ") +
                          (victim && victim->activeInHierarchy() ? "active" : "inactive"));
        taken = victim;
        if (immediately)
            DestroyImmediate(victim.Get());
        else
            Destroy(victim.Get());
    }
    static void Describe(ComponentType<VictimTaker>& t) {
        t.Field("victim", &VictimTaker::victim).Field("immediately", &VictimTaker::immediately);
    }
};
KORVELD_COMPONENT(VictimTaker);

class WakeNote : public Component {
public:
    void Awake() override { mutationJournal.push_back(gameObject().name + ".Awake"); }
    void OnDestroy() override { mutationJournal.push_back(gameObject().name + ".OnDestroy"); }
    static void Describe(ComponentType<WakeNote>&) {}
};
KORVELD_COMPONENT(WakeNote);

}  // namespace mutationcomponents

// In a built tree every object counts as active before the first Awake; one
// destroyed by an earlier sibling's Awake never wakes, and the rest still do.
TEST(LifecycleMutation, ABuiltTreeWhoseAwakeDestroysALaterSiblingWakesTheOthers) {
    for (bool immediately : {true, false}) {
        SCOPED_TRACE(immediately ? "DestroyImmediate" : "Destroy");
        TestWorld world;
        mutationJournal.clear();
        auto prefab = std::make_shared<Prefab>();
        prefab->path = "Convoy";
        prefab->file = "Convoy.json";
        prefab->document = nlohmann::json::parse(R"({ "name": "Convoy",
            "components": [ { "type": "WakeNote" } ],
            "children": [
              { "name": "Lead", "components": [ { "type": "VictimTaker", "victim": { "ref": "Trailer" } } ] },
              { "name": "Trailer", "components": [ { "type": "WakeNote" } ],
                "children": [ { "name": "Load", "components": [ { "type": "WakeNote" } ] } ] },
              { "name": "Tail", "components": [ { "type": "WakeNote" } ] } ] })");
        prefab->document["children"][0]["components"][0]["immediately"] = immediately;
        mutationcomponents::taken = nullptr;
        GameObject* convoy = Instantiate(prefab);
        ASSERT_NE(convoy, nullptr);
        Ref<GameObject> trailer = mutationcomponents::taken;
        // The trailer's load counts as going with it, however the trailer was destroyed.
        EXPECT_EQ(mutationJournal, (std::vector<std::string>{"Convoy.Awake", "taker.Awake victim active", "Tail.Awake"}));
        EXPECT_EQ(static_cast<bool>(trailer), !immediately);  // at once: gone when the walk ended
        world.Frame(1.0 / 60);
        EXPECT_FALSE(trailer);
        EXPECT_EQ(convoy->transform().childCount(), 2);
        EXPECT_EQ(std::count(mutationJournal.begin(), mutationJournal.end(), "Trailer.OnDestroy"), 0);  // it never woke
    }
}

// Start runs over the batch of components enabled since the last frame; one
// destroyed at once by an earlier Start of the batch never starts.
TEST(LifecycleMutation, AStartThatDestroysAnObjectWaitingForItsOwnStartSkipsIt) {
    struct Starter : Component {
        std::string id;
        GameObject* victim = nullptr;
        void Start() override {
            mutationJournal.push_back(id + ".Start");
            if (victim) DestroyImmediate(victim);
        }
    };
    TestWorld world;
    mutationJournal.clear();
    auto* first = GameObject::Create("First")->AddComponent<Starter>();
    GameObject* second = GameObject::Create("Second");
    Ref<GameObject> secondRef = second;
    second->AddComponent<Starter>()->id = "second";
    GameObject::Create("Third")->AddComponent<Starter>()->id = "third";
    first->id = "first";
    first->victim = second;
    world.Frame(1.0 / 60);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(mutationJournal, (std::vector<std::string>{"first.Start", "third.Start"}));
}
