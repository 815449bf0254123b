// The Physics facade and bodies built from resource files: hits name
// components, masks and triggers are explicit, disabled colliders are gone.
#include "tests/engine/physics/components/ComponentScene.h"

#include "engine/core/Resources.h"

using namespace korveld;
using korveld::testing::ComponentScene;

namespace {

// Exercises the static Physics queries and gravity setting against small scenes, some built with
// the fixture's makers and some loaded from resource files. Queries are often made straight after
// a component is added or switched, with no step between, so they show that such changes count at
// once. Where bodies must fall or changed fields must be taken in, Steps runs first. Refused
// values are checked twice over: by the logged error, and by which bodies and colliders still
// exist.
class PhysicsFacade : public ComponentScene {};

const Vector3 kDown{0.0f, -1.0f, 0.0f};

}  // namespace

// Three boxes are stacked under one downward ray from y = 20: Sign with its top at 6.5, the
// trigger Gate with its top at 4, and the floor at 0. A default ray passes the first two and
// reaches the floor after 20 m.
TEST_F(PhysicsFacade, RaycastNamesTheColliderAndObeysMasksTriggersAndEnabledFlags) {
    GameObject* ground = Floor();
    GameObject* gate = Object("Gate", {0.0f, 3.0f, 0.0f});
    BoxCollider* gateBox = Box(gate, {2.0f, 2.0f, 2.0f}, true);
    GameObject* sign = Object("Sign", {0.0f, 6.0f, 0.0f});
    sign->layer = Physics::kIgnoreRaycastLayer;
    Box(sign, {1.0f, 1.0f, 1.0f});

    const Vector3 from{0.0f, 20.0f, 0.0f};
    auto hit = Physics::Raycast(from, kDown);  // a collider added this frame is seen at once
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), ground);
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_EQ(hit->transform, &ground->transform());
    EXPECT_NEAR(hit->distance, 20.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);

    struct Case {
        const char* what;
        uint32_t mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* expected;  // object hit, or "" for none
    };
    // The first row still skips Sign, because asking for triggers does not widen the layer mask.
    // The last row's ray ends at y = 10, above Sign's top.
    const Case cases[] = {
        {"trigger asked for", Physics::kDefaultRaycastLayers, QueryTriggers::Collide, 100.0f, "Gate"},
        {"ignore-raycast layer named", kAllLayers, QueryTriggers::Ignore, 100.0f, "Sign"},
        {"only an empty layer", LayerBit(5), QueryTriggers::Ignore, 100.0f, ""},
        {"too short", Physics::kDefaultRaycastLayers, QueryTriggers::Ignore, 10.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = Physics::Raycast(from, kDown, c.maxDistance, c.mask, c.triggers);
        // A miss becomes an empty string, so rows expecting nothing need no separate check.
        EXPECT_EQ(h ? h->collider->gameObject().name : std::string(), c.expected);
    }

    gateBox->SetEnabled(false);
    // The same query that answered Gate in the table now falls through to the floor.
    hit = Physics::Raycast(from, kDown, 100.0f, Physics::kDefaultRaycastLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), ground);
    EXPECT_FALSE(gateBox->isInWorld());
}

TEST_F(PhysicsFacade, OverlapSphereFindsCollidersAndLeavesOutDisabledOnes) {
    GameObject* a = Object("A", {0.0f, 0.0f, 0.0f});
    SphereCollider* aBall = Ball(a, 1.0f);
    GameObject* b = Object("B", {3.0f, 0.0f, 0.0f});
    Box(b, {1.0f, 1.0f, 1.0f}, true);
    // The sphere spans x = 0.3 to 2.7. It overlaps the ball, which reaches x = 1, and the box,
    // whose near face is at 2.5, but the box is a trigger and is left out by default.
    auto found = Physics::OverlapSphere({1.5f, 0.0f, 0.0f}, 1.2f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], aBall);
    EXPECT_EQ(Physics::OverlapSphere({1.5f, 0.0f, 0.0f}, 1.2f, kAllLayers, QueryTriggers::Collide).size(), 2u);
    aBall->SetEnabled(false);
    EXPECT_FALSE(Physics::CheckSphere({1.5f, 0.0f, 0.0f}, 1.2f));
    a->SetActive(false);
    // Enabling the collider is not enough while its object is inactive. The next check sits at the
    // ball's own centre, so it would hit if the ball were in the world.
    aBall->SetEnabled(true);
    EXPECT_FALSE(Physics::CheckSphere({0.0f, 0.0f, 0.0f}, 0.5f));  // inactive objects stay out
}

TEST_F(PhysicsFacade, GravityIsTheWorlds) {
    Physics::SetGravity({0.0f, -1.0f, 0.0f});
    EXPECT_EQ(Physics::gravity(), Vector3(0.0f, -1.0f, 0.0f));
    GameObject* o = Object("Feather", {0.0f, 10.0f, 0.0f});
    Ball(o, 0.1f);
    // Added directly because the fixture's Body() turns gravity off. 50 steps of 0.02 s make 1 s,
    // and at 1 m/s² the fall is 0.5 m, from 10 to 9.5.
    o->AddComponent<Rigidbody>();
    Steps(50);
    EXPECT_NEAR(o->transform().position().y, 9.5f, 0.05f);
}

TEST_F(PhysicsFacade, ResourceFilesBuildBodiesTriggersAndGround) {
    GameObject* yard = Resources::Load("Physics/Yard");
    GameObject* barrow = Resources::Load("Physics/Barrow");
    ASSERT_TRUE(yard && barrow);
    auto* rb = barrow->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_FLOAT_EQ(rb->mass, 40.0f);
    EXPECT_EQ(rb->constraints().flags, FreezeRotationX | FreezeRotationZ);

    auto* reach = barrow->transform().Find("Reach")->gameObject().GetComponent<SphereCollider>();
    auto* wheel = barrow->transform().Find("Wheel")->gameObject().GetComponent<CapsuleCollider>();
    EXPECT_TRUE(reach->isTrigger);
    // Both colliders sit on child objects and report the barrow's body, before any step has run.
    EXPECT_EQ(reach->attachedRigidbody(), rb);
    EXPECT_EQ(wheel->attachedRigidbody(), rb);
    // The capsule lies along x: 0.6 m wide, 0.4 m tall.
    const Aabb wb = wheel->bounds();
    // The 0.6 m is the full length with the round ends included; the 0.4 m height is twice the
    // radius.
    EXPECT_NEAR(wb.max.x - wb.min.x, 0.6f, 0.02f);
    EXPECT_NEAR(wb.max.y - wb.min.y, 0.4f, 0.02f);

    Steps(100);  // falls onto the yard's ground plane and rests on its wheel and box
    EXPECT_NEAR(barrow->transform().position().y, 0.2f, 0.1f);
    auto hit = Physics::Raycast({0.0f, 10.0f, 5.0f}, kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), yard);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    // The wall is on the ignore-raycast layer.
    EXPECT_FALSE(Physics::Raycast({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f));
    // Same ray as above with only the mask widened, which shows that the wall is there and that
    // the layer alone hid it.
    EXPECT_TRUE(Physics::Raycast({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, kAllLayers));
}

TEST_F(PhysicsFacade, BadValuesInFilesAreReportedAndLoseNothingElse) {
    LogCapture log;
    GameObject* o = Resources::Load("Physics/Mistakes");
    ASSERT_TRUE(o);
    Steps(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown constraint \"FreezeSideways\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "box half extents must be positive"));
    // The refused box costs the object only that collider; its body is still made.
    EXPECT_TRUE(o->GetComponent<Rigidbody>()->hasBody());
    EXPECT_FALSE(o->GetComponent<BoxCollider>()->isInWorld());

    // A mesh cannot join a dynamic body: refused, reported, the body lives on.
    log.Clear();
    auto* mesh = o->AddComponent<MeshCollider>();
    mesh->SetGroundPlane(4.0f);
    Steps(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "triangle mesh cannot go on a dynamic body"));
    EXPECT_FALSE(mesh->isInWorld());
    EXPECT_TRUE(o->GetComponent<Rigidbody>()->hasBody());
    // Fixed by hand: the box is taken in once it has a size.
    o->GetComponent<BoxCollider>()->size = {1.0f, 1.0f, 1.0f};
    // A refused collider is not given up for good: the step after its size changes tries it again.
    Steps(1);
    EXPECT_TRUE(o->GetComponent<BoxCollider>()->isInWorld());
}
