// The hierarchy and its local and world values.
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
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
    ExpectNear(child->transform().position(), {12, 0, 0});  // forward of a parent turned right, scaled 2
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    child->transform().SetPosition({10, 5, 0});
    ExpectNear(child->transform().localPosition, {0, 2.5f, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    TestWorld world;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform().localPosition = {5, 0, 0};
    a->transform().localRotation = math::Euler(0, 45, 0);
    b->transform().localPosition = {1, 2, 3};
    b->transform().SetParent(&a->transform());
    ExpectNear(b->transform().position(), {1, 2, 3});
    b->transform().SetParent(nullptr, false);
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
    kids[2]->transform().SetSiblingIndex(0);
    EXPECT_EQ(root->transform().GetChild(0)->gameObject().name, "Three");
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
    GameObject* grandchild = GameObject::Create("Leaf");
    grandchild->transform().SetParent(&kids[0]->transform());
    EXPECT_EQ(root->transform().Find("One/Leaf"), &grandchild->transform());
    EXPECT_EQ(root->transform().Find("One/Nope"), nullptr);
    LogCapture capture;
    root->transform().SetParent(&grandchild->transform());
    EXPECT_EQ(root->transform().parent(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "descendant"));
}

TEST(Transform, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3(0, 90, 0), Vector3(30, 45, 10), Vector3(0, 270, 0), Vector3(350, 10, 5)}) {
        Vector3 back = math::EulerAngles(math::Euler(e));
        Quaternion a = math::Euler(e), b = math::Euler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Event, ListenersRunOnceInOrderAndRemovalDuringInvokeIsHonoured) {
    Event<int> e;
    std::vector<std::string> calls;
    uint64_t second = 0;
    e.AddListener([&](int v) {
        calls.push_back(v == 1 ? "a1" : "a2");
        e.RemoveListener(second);
        e.AddListener([&](int) { calls.push_back("late"); });
    });
    second = e.AddListener([&](int) { calls.push_back("b"); });
    e.AddListener([&](int v) { calls.push_back(v == 1 ? "c1" : "c2"); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
    calls.clear();
    e.Invoke(2);
    EXPECT_EQ(calls.front(), "a2");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "late"), 1);
}
