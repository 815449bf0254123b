// The singleton base: registration, duplicates, search and survival.
#include "tests/support/TestWorld.h"

#include "game/util/Singleton.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
struct Manager : Singleton<Manager> {
    int id = 0;
};
struct Unplaced : Singleton<Unplaced> {};

// Managers with rules of their own, through the same steps.
constexpr SingletonRules kByObject{.duplicate = SingletonRules::Duplicate::RemoveObject,
                                   .clearOnAnyDestruction = false,
                                   .searchWhenEmpty = false,
                                   .keepRegisteredRootAcrossScenes = true};
constexpr SingletonRules kNewest{.duplicate = SingletonRules::Duplicate::TakeOver,
                                 .clearOnAnyDestruction = false,
                                 .searchWhenEmpty = false,
                                 .keepRegisteredRootAcrossScenes = false};
constexpr SingletonRules kNewestSearched{.duplicate = SingletonRules::Duplicate::TakeOver,
                                         .clearOnAnyDestruction = false,
                                         .searchWhenEmpty = true,
                                         .keepRegisteredRootAcrossScenes = true};

template <const SingletonRules& Rules>
struct Ruled : Component {
    static Ruled* Instance() { return SingletonSlot<Ruled>::Instance(Rules); }
    void Awake() override { SingletonSlot<Ruled>::Created(*this, Rules); }
    void OnDestroy() override { SingletonSlot<Ruled>::Destroyed(*this, Rules); }
};

// What two managers placed one after the other leave behind.
struct Observed {
    bool secondObject, secondComponent;
    const char* registered;            // "first", "second" or "none", a frame later
    const char* afterSecondDestroyed;  // the same once the second object is destroyed
    bool firstKept;                    // the first survives a single scene load
};

const char* Which(Component* c, Component* first, Component* second) {
    if (!c) return "none";
    return c == first ? "first" : c == second ? "second" : "other";
}

template <class T>
Observed PlaceTwo() {
    TestWorld world;
    Ref<T> first = GameObject::Create("First")->AddComponent<T>();
    GameObject* secondObject = GameObject::Create("Second");
    Ref<GameObject> secondRef = secondObject;
    Ref<T> second = secondObject->AddComponent<T>();
    T* secondRaw = second.Get();
    world.Frame(1.0 / 60);
    Observed o{};
    o.secondObject = static_cast<bool>(secondRef);
    o.secondComponent = static_cast<bool>(second);
    o.registered = Which(T::Instance(), first.Get(), secondRaw);
    if (secondRef) Destroy(secondRef.Get());
    world.Frame(1.0 / 60);
    o.afterSecondDestroyed = Which(T::Instance(), first.Get(), secondRaw);
    world.scenes().LoadNow("Menu", LoadSceneMode::Single);
    o.firstKept = static_cast<bool>(first);
    return o;
}

Manager* PlaceManager(const std::string& name, int id, bool keep, Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name);
    if (parent) o->transform().SetParent(parent);
    o->SetActive(false);  // editor values are set before the object wakes
    auto* m = o->AddComponent<Manager>();
    m->id = id;
    m->dontDestroyOnLoad = keep;
    o->SetActive(true);
    return m;
}
}  // namespace

TEST(Singleton, TheFirstCreatedIsRegisteredAndADuplicateLosesOnlyItsComponent) {
    TestWorld world;
    Manager* first = PlaceManager("First", 1, false);
    GameObject* holder = GameObject::Create("Holder");
    Ref<Manager> second = PlaceManager("Second", 2, true, &holder->transform());
    GameObject* secondObject = &second->gameObject();
    EXPECT_EQ(Manager::Instance(), first);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(second);  // the duplicate's component is gone
    Ref<GameObject> secondRef = secondObject;
    ASSERT_TRUE(secondRef);                                  // its object stays
    EXPECT_EQ(secondObject->transform().parent(), nullptr);  // moved to the root
    EXPECT_EQ(secondObject->scene()->name(), "KeepAcrossScenes");
    // The duplicate's destruction cleared the registration; a read finds the first again.
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(Manager::Instance()->id, 1);
}

TEST(Singleton, InstanceOfATypeWithNoObjectIsEmptyAndSearchesAgainLater) {
    TestWorld world;
    EXPECT_EQ(Unplaced::Instance(), nullptr);
    auto* placed = GameObject::Create("Late")->AddComponent<Unplaced>();
    EXPECT_EQ(Unplaced::Instance(), placed);
}

TEST(Singleton, AnInactiveObjectIsNotFoundByTheSearch) {
    TestWorld world;
    GameObject* o = GameObject::Create("Hidden");
    o->SetActive(false);
    o->AddComponent<Unplaced>();
    EXPECT_EQ(Unplaced::Instance(), nullptr);
}

TEST(Singleton, AManagerKeptAcrossScenesOutlivesASingleLoadAndTheNewCopyRemovesItself) {
    TestWorld world;
    world.scenes().LoadNow("Menu", LoadSceneMode::Single);
    Ref<Manager> kept = PlaceManager("Kept", 1, true);
    SceneManager::LoadScene("Extra");
    world.Frame(1.0 / 60);
    ASSERT_TRUE(kept);
    Ref<Manager> copy = PlaceManager("Copy", 2, false);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(copy);
    EXPECT_EQ(Manager::Instance(), kept.Get());
}

TEST(Singleton, DestroyingTheRegisteredInstanceLeavesNoneBehind) {
    TestWorld world;
    Manager* m = PlaceManager("Only", 1, false);
    EXPECT_EQ(Manager::Instance(), m);
    Destroy(&m->gameObject());
    world.Frame(1.0 / 60);
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST(Singleton, RegistrationFromAnEarlierWorldReadsAsEmpty) {
    {
        TestWorld world;
        PlaceManager("Old", 1, false);
        EXPECT_NE(Manager::Instance(), nullptr);
    }
    TestWorld world;
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST(Singleton, EachRuleSetDecidesDuplicatesClearingSearchAndSurvival) {
    struct Case {
        const char* name;
        Observed (*place)();
        Observed expected;
    };
    const Case cases[] = {
        // The default rule: the duplicate loses its component; its destruction
        // clears the registration and the next read finds the first again.
        {"default", &PlaceTwo<Unplaced>, {true, false, "first", "first", false}},
        // DatabaseManager and SoundManager: the duplicate's object goes; the first
        // stays registered and, at the root, lives on across scenes.
        {"remove object", &PlaceTwo<Ruled<kByObject>>, {false, false, "first", "first", true}},
        // GameManager: the newest is current; when it goes there is none (no search).
        {"newest", &PlaceTwo<Ruled<kNewest>>, {true, true, "second", "none", false}},
        // GameAnalyticsController: the newest, and a read finds an older one again.
        {"newest, searched", &PlaceTwo<Ruled<kNewestSearched>>, {true, true, "second", "first", true}},
    };
    for (const Case& c : cases) {
        const Observed o = c.place();
        EXPECT_EQ(o.secondObject, c.expected.secondObject) << c.name;
        EXPECT_EQ(o.secondComponent, c.expected.secondComponent) << c.name;
        EXPECT_STREQ(o.registered, c.expected.registered) << c.name;
        EXPECT_STREQ(o.afterSecondDestroyed, c.expected.afterSecondDestroyed) << c.name;
        EXPECT_EQ(o.firstKept, c.expected.firstKept) << c.name;
    }
}

TEST(Singleton, EachWorldHasItsOwnRegistration) {
    TestWorld outer;
    auto* first = GameObject::Create("Outer")->AddComponent<Manager>();
    outer.Frame(1.0 / 60);
    ASSERT_EQ(Manager::Instance(), first);
    {
        TestWorld inner;  // a relaunch in the same process starts with nothing registered
        EXPECT_EQ(Manager::Instance(), nullptr);
        auto* second = GameObject::Create("Inner")->AddComponent<Manager>();
        inner.Frame(1.0 / 60);
        EXPECT_EQ(Manager::Instance(), second);
        EXPECT_FALSE(second->destroyed());  // not taken for a duplicate of the other world's
    }
    EXPECT_EQ(Manager::Instance(), first);
}
