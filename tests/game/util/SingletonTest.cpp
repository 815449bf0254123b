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
    EXPECT_FALSE(second);                   // the duplicate's component is gone
    Ref<GameObject> secondRef = secondObject;
    ASSERT_TRUE(secondRef);                 // its object stays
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
