// The hierarchy and its local and world values.
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
// Checks Transform from the outside: poses composed through parents, reparenting, child order, and
// then the cached world values and the lists of changed transforms. Most checks of the cache
// compare it with a pose worked out afresh from the local values, so they hold whatever way the
// cache is kept. Reading a world value fills the cache, which makes the order of reads and changes
// in those tests part of what they test. Comparisons allow 1e-4 for rounding, except where a
// setter must read back exactly. One test covers Event instead, and what happens when listeners
// change its list during an Invoke.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
}  // namespace

TEST(Transform, WorldValuesComposeThroughTheParentChain) {
    TestWorld world;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localRotation = math::Euler(0, 90, 0);
    parent->transform().localScale = {2, 2, 2};
    child->transform().SetParent(&parent->transform(), false);
    child->transform().localPosition = {0, 0, 1};
    // Scale, then turn, then move: (0, 0, 1) becomes (0, 0, 2), the turn of 90 degrees about y
    // makes it (2, 0, 0), and the parent's position gives (12, 0, 0).
    ExpectNear(child->transform().position(), {12, 0, 0});  // forward of a parent turned right, scaled 2
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    child->transform().SetPosition({10, 5, 0});
    // The way back: (10, 5, 0) less the parent's position is (0, 5, 0), the turn about y leaves it
    // alone, and dividing by the scale of 2 gives 2.5.
    ExpectNear(child->transform().localPosition, {0, 2.5f, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    TestWorld world;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform().localPosition = {5, 0, 0};
    a->transform().localRotation = math::Euler(0, 45, 0);
    b->transform().localPosition = {1, 2, 3};
    // Without a second argument the world pose is kept, so the local values are rewritten to make
    // up for a's offset and turn.
    b->transform().SetParent(&a->transform());
    ExpectNear(b->transform().position(), {1, 2, 3});
    b->transform().SetParent(nullptr, false);
    // With false the local values stay as they were under a, and the object jumps: at the root,
    // world and local position are the same thing.
    ExpectNear(b->transform().position(), b->transform().localPosition);
    EXPECT_EQ(b->scene(), a->scene());
    EXPECT_EQ(b->transform().parent(), nullptr);
}

TEST(Transform, ChildOrderFindAndCyclesRefused) {
    TestWorld world;
    GameObject* root = GameObject::Create("Root");
    std::vector<GameObject*> kids;
    for (const char* n : {"One", "Two", "Three"}) {
        kids.push_back(GameObject::Create(n));
        kids.back()->transform().SetParent(&root->transform());
    }
    EXPECT_EQ(root->transform().GetChild(1), &kids[1]->transform());
    // The order becomes Three, One, Two: the moved child is taken out and put in front, and the
    // others shift back by one.
    kids[2]->transform().SetSiblingIndex(0);
    EXPECT_EQ(root->transform().GetChild(0)->gameObject().name, "Three");
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
    GameObject* grandchild = GameObject::Create("Leaf");
    grandchild->transform().SetParent(&kids[0]->transform());
    EXPECT_EQ(root->transform().Find("One/Leaf"), &grandchild->transform());
    EXPECT_EQ(root->transform().Find("One/Nope"), nullptr);
    LogCapture capture;
    // This would make root a child of its own grandchild, and a walk up the parents would not end.
    // The call is refused with an error and root stays where it was.
    root->transform().SetParent(&grandchild->transform());
    EXPECT_EQ(root->transform().parent(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "descendant"));
}

TEST(Transform, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3(0, 90, 0), Vector3(30, 45, 10), Vector3(0, 270, 0), Vector3(350, 10, 5)}) {
        Vector3 back = math::EulerAngles(math::Euler(e));
        Quaternion a = math::Euler(e), b = math::Euler(back);
        // Rotations are compared rather than angles, because the same turn can come back as other
        // angles, such as 270 as -90. A quaternion and its negative are also the same rotation,
        // hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Event, ListenersRunOnceInOrderAndRemovalDuringInvokeIsHonoured) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference and reads it during
    // Invoke, when it holds the real id.
    uint64_t second = 0;
    e.AddListener([&](int v) {
        calls.push_back(v == 1 ? "a1" : "a2");
        e.RemoveListener(second);
        e.AddListener([&](int) { calls.push_back("late"); });
    });
    second = e.AddListener([&](int) { calls.push_back("b"); });
    e.AddListener([&](int v) { calls.push_back(v == 1 ? "c1" : "c2"); });
    e.Invoke(1);
    // The first listener removes b before its turn, so b is skipped at once, while the listener it
    // adds has to wait for the next Invoke.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
    calls.clear();
    e.Invoke(2);
    EXPECT_EQ(calls.front(), "a2");
    // The second round runs the "late" added in the first one. The one added during this round
    // waits again, so the count is 1 and not 2.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "late"), 1);
}

// [SECTION] The cache of world values and the list of changed transforms

namespace {

// The world pose computed afresh from the local values, as a reference for the cache.
glm::mat4 Recomputed(const Transform& t) {
    // With column vectors the rightmost factor acts first: scale, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1), t.localPosition.value()) * glm::mat4_cast(t.localRotation.value()) *
                      glm::scale(glm::mat4(1), t.localScale.value());
    return t.parent() ? Recomputed(*t.parent()) * local : local;
}

// Kept apart from the matrix because scale would distort a direction read from it: one test scales
// a parent by (2, 1, 3).
Quaternion RecomputedRotation(const Transform& t) {
    return t.parent() ? RecomputedRotation(*t.parent()) * t.localRotation : t.localRotation.value();
}

// Reading through the public getters also fills the cache of t, and the tests below use this for
// that effect as well as for the check.
void ExpectMatchesLocals(const Transform& t) {
    const glm::mat4 m = Recomputed(t);
    // glm stores matrices by column, so m[3] is the translation.
    ExpectNear(t.position(), Vector3(m[3]));
    ExpectNear(t.TransformPoint({1, 2, 3}), Vector3(m * glm::vec4(1, 2, 3, 1)));
    ExpectNear(t.InverseTransformPoint(Vector3(m * glm::vec4(1, 2, 3, 1))), {1, 2, 3});
    ExpectNear(t.forward(), RecomputedRotation(t) * Vector3(0, 0, 1));
}

// Take empties the watcher's list, so a second call names just what changed since the first. The
// names are sorted because the tests care which transforms are listed, not in what order.
std::vector<std::string> ListedNames(TransformChanges& changes, int watcher) {
    std::vector<Transform*> list;
    changes.Take(watcher, list);
    std::vector<std::string> names;
    for (Transform* t : list) names.push_back(t->gameObject().name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Every way of changing a transform, each read after the chain was cached:
// the cached values of the whole subtree follow.
TEST(TransformCache, EveryChangeReachesTheCachedValuesOfTheSubtree) {
    TestWorld world;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    GameObject* other = GameObject::Create("Other");
    b->transform().SetParent(&a->transform(), false);
    c->transform().SetParent(&b->transform(), false);
    b->transform().localPosition = {0, 0, 2};
    c->transform().localPosition = {1, 0, 0};
    other->transform().localPosition = {0, 10, 0};
    other->transform().localRotation = math::Euler(0, -90, 0);

    // The entries run in this order and build on each other. The reparenting ones take b from a to
    // other, back to a, to the root and to a again, so each starts from the parent the one before
    // it left.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"parent position",
         [&] {
             a->transform().localPosition = {5, 0, 0};
         }},
        {"parent rotation", [&] { a->transform().localRotation = math::Euler(0, 90, 0); }},
        {"parent scale",
         [&] {
             a->transform().localScale = {2, 1, 3};
         }},
        {"parent compound add", [&] { a->transform().localPosition += Vector3(0, 1, 0); }},
        {"parent world setter",
         [&] {
             a->transform().SetPositionAndRotation({1, 1, 1}, math::Euler(30, 0, 0));
         }},
        {"middle rotate",
         [&] {
             b->transform().Rotate({0, 45, 0});
         }},
        {"middle translate",
         [&] {
             b->transform().Translate({0, 0, 1});
         }},
        {"reparent keeping the pose", [&] { b->transform().SetParent(&other->transform(), true); }},
        {"reparent keeping locals", [&] { b->transform().SetParent(&a->transform(), false); }},
        {"to the root", [&] { b->transform().SetParent(nullptr, true); }},
        {"back under a", [&] { b->transform().SetParent(&a->transform(), false); }},
        {"leaf local pose",
         [&] {
             c->transform().SetLocalPose({0, 1, 0}, math::Euler(0, 0, 20), Vector3(2));
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Without this read the check for a dropped cache below could pass because nothing had
        // been cached yet.
        for (GameObject* o : {a, b, c}) ExpectMatchesLocals(o->transform());  // fills the cache
        change();
        // c is the leaf, and each entry changes either c itself or something above it, so its
        // cached values must be gone even when the change was two levels up.
        EXPECT_FALSE(c->transform().worldValuesCached());
        for (GameObject* o : {a, b, c, other}) ExpectMatchesLocals(o->transform());
    }
}

// A body moved again and again while its parts are not read: a move does not
// visit parts it already dropped, yet every part read later, in any order,
// follows every move made before it.
TEST(TransformCache, PartsNotReadBetweenMovesFollowWhenReadLater) {
    TestWorld world;
    GameObject* body = GameObject::Create("Body");
    GameObject* cab = GameObject::Create("Cab");
    GameObject* load = GameObject::Create("Load");
    GameObject* lamp = GameObject::Create("Lamp");
    GameObject* late = GameObject::Create("Late");
    cab->transform().SetParent(&body->transform(), false);
    load->transform().SetParent(&body->transform(), false);
    lamp->transform().SetParent(&cab->transform(), false);
    cab->transform().localPosition = {0, 1, 2};
    load->transform().localPosition = {0, 0, -3};
    lamp->transform().localPosition = {0.5f, 0.5f, 0};
    late->transform().localPosition = {1, 0, 0};

    int step = 0;
    // Each move gives a new pose, so a part left behind cannot match by chance: step 1 is (1, 0,
    // -1) turned 10 degrees, step 2 is (2, 0, -2) turned 20.
    auto moveBody = [&] {
        ++step;
        body->transform().SetPositionAndRotation({float(step), 0, float(-step)}, math::Euler(0, 10.0f * step, 0));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"moved, only the body read", [&] { moveBody(); }},
        {"moved again, only the body read", [&] { moveBody(); }},
        {"a grandchild read", [&] {}},
        {"moved, the other part read", [&] { moveBody(); }},
        {"moved, the grandchild read", [&] { moveBody(); }},
        {"a part joins, the body moves", [&] {
             // late joins with its local values kept and is moved by the body before anyone reads
             // it, so it must follow a move made while it had nothing cached under this parent.
             late->transform().SetParent(&body->transform(), false);
             moveBody();
         }},
        {"the middle moves", [&] { cab->transform().localRotation = math::Euler(0, 0, 15); }},
    };
    // One list for each step above, in the same order; a new step needs an entry here too. Reading
    // more than is listed would refresh the other parts and lose the case: load, for example, is
    // first read after three moves of the body.
    const std::vector<std::vector<GameObject*>> readAfter = {{body}, {body}, {lamp}, {load}, {lamp}, {late}, {lamp}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].first);
        steps[i].second();
        for (GameObject* o : readAfter[i]) ExpectMatchesLocals(o->transform());
    }
    for (GameObject* o : {body, cab, load, lamp, late}) ExpectMatchesLocals(o->transform());
    moveBody();
    // The leaf is read before its parent, and the body is not read at all, so a read has to bring
    // the whole chain above it up to date.
    for (GameObject* o : {lamp, late, load, cab}) ExpectMatchesLocals(o->transform());
}

// A pose changed while an object is switched off is the pose it has when it
// comes back; a collider on it stands there in the physics world too.
TEST(TransformCache, MovesWhileInactiveHoldAfterActivation) {
    TestWorld world;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    child->transform().SetParent(&parent->transform(), false);
    child->transform().localPosition = {1, 0, 0};
    // This read caches the child's position, so that the move made while the parent is off has
    // something old to replace.
    ExpectNear(child->transform().position(), {1, 0, 0});
    parent->SetActive(false);
    parent->transform().localPosition = {0, 0, 7};
    // World values stay correct while the objects are off: (0, 0, 7) plus the local (1, 0, 0).
    ExpectNear(child->transform().position(), {1, 0, 7});
    parent->SetActive(true);
    ExpectNear(child->transform().position(), {1, 0, 7});
    parent->SetActive(false);
    // Leaves the parent while both are off and keeps its world pose. The parent's move back to the
    // origin must then no longer reach it, so (1, 0, 7) holds to the end.
    child->transform().SetParent(nullptr, true);
    parent->transform().localPosition = {0, 0, 0};
    parent->SetActive(true);
    ExpectNear(child->transform().position(), {1, 0, 7});
}

TEST(TransformCache, ChangedTransformsAreListedOncePerWatcherAndLeaveWhenDestroyed) {
    TestWorld world;
    TransformChanges& changes = World::Current().transformChanges();
    const int physics = changes.AddWatcher();
    const int other = changes.AddWatcher();
    // A negative number means no watcher was given, and the rest of the test would be pointless,
    // hence ASSERT.
    ASSERT_GE(physics, 0);
    ASSERT_GE(other, 0);
    GameObject* car = GameObject::Create("Car");
    GameObject* body = GameObject::Create("Body");
    GameObject* sign = GameObject::Create("Sign");
    body->transform().SetParent(&car->transform(), false);
    // Creating and parenting the objects may already have listed them, so both lists are emptied
    // to start the counts below from zero.
    ListedNames(changes, physics);
    ListedNames(changes, other);

    // Moved three times, listed once; the child moved with it but is not listed.
    for (int i = 0; i < 3; ++i) car->transform().localPosition = Vector3(float(i), 0, 0);
    sign->transform().localRotation = math::Euler(0, 10, 0);
    // Car and Sign. Body moved along with its parent without being listed, so whoever takes the
    // list has to follow the children of each entry itself.
    EXPECT_EQ(changes.Pending(physics), 2u);
    EXPECT_EQ(ListedNames(changes, physics), (std::vector<std::string>{"Car", "Sign"}));
    EXPECT_EQ(changes.Pending(physics), 0u);
    // Each watcher has its own list: taking one leaves the other.
    EXPECT_EQ(changes.Pending(other), 2u);
    car->transform().localPosition = {9, 0, 0};
    // Taking the list does not stop the watch: a change made afterwards lists the car again.
    EXPECT_EQ(ListedNames(changes, physics), (std::vector<std::string>{"Car"}));

    // A destroyed transform leaves every list, children and all.
    body->transform().localScale = Vector3(2);
    Destroy(car);
    // Carries out the pending Destroy now, without running a frame.
    World::Current().FlushDestroyed();
    EXPECT_EQ(ListedNames(changes, physics), (std::vector<std::string>{}));
    // This list was last taken before the first moves, so it still held Car and Sign. Car has gone
    // with its object, and Sign remains.
    EXPECT_EQ(ListedNames(changes, other), (std::vector<std::string>{"Sign"}));

    // Unused watcher numbers are refused politely, a freed one is handed out again.
    changes.RemoveWatcher(other);
    // Numbers are reused, so a watcher must drop its number once removed: the same number may soon
    // stand for someone else's list.
    EXPECT_EQ(changes.AddWatcher(), other);
    std::vector<Transform*> none;
    changes.Take(7, none);
    EXPECT_TRUE(none.empty());
}

// Game code moves a thing toward a target and stops when position() equals
// it: the world setters read back exactly what they were given.
TEST(TransformCache, WorldSettersReadBackExactlyWhatTheyWereGiven) {
    TestWorld world;
    GameObject* truck = GameObject::Create("Truck");
    GameObject* forks = GameObject::Create("Forks");
    forks->transform().SetParent(&truck->transform(), false);
    // Uneven numbers on purpose, with a different scale on each axis below: turning a world
    // position into a local one and back through such a parent loses the last digits, so exact
    // equality has to be provided for by the setters.
    truck->transform().SetPositionAndRotation({3.1f, 0.7f, -12.9f}, math::Euler(0.3f, 47.0f, 1.1f));
    truck->transform().localScale = {1.3f, 0.9f, 1.1f};
    const Vector3 target(3.3f, 2.45f, -11.7f);
    // Already of unit length, since the test compares the rotation read back exactly.
    const Quaternion turn = glm::normalize(Quaternion(0.9f, 0.1f, 0.3f, 0.2f));
    forks->transform().SetPosition(target);
    EXPECT_EQ(forks->transform().position(), target);
    forks->transform().SetRotation(turn);
    EXPECT_EQ(forks->transform().rotation(), turn);
    // Setting the rotation must not disturb the position set just before, not even by rounding.
    EXPECT_EQ(forks->transform().position(), target);
    forks->transform().SetPositionAndRotation(target * 2.0f, turn);
    EXPECT_EQ(forks->transform().position(), target * 2.0f);
    EXPECT_EQ(forks->transform().rotation(), turn);
}
