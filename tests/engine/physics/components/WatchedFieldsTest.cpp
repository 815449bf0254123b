// Editor values of colliders and bodies are watched: whatever writes them
// (a file, a test, game code) reaches the world before the next step, and
// colliders nobody wrote are left alone by the sync.
#include "tests/engine/physics/components/ComponentScene.h"

using namespace korveld;
using korveld::testing::ComponentScene;

namespace {

// Finds the collider through its base type, so box and sphere objects both work. The result is
// dereferenced unchecked, so the object must already carry a collider.
ColliderId colliderId(GameObject& o) { return o.GetComponent<Collider>()->id(); }

class WatchedFields : public ComponentScene {};

TEST_F(WatchedFields, EveryWrittenValueReachesTheWorldAtTheNextStep) {
    // Pairs a write to a component with a check of the physics world. Neither lambda captures
    // anything, which is what lets them convert to plain function pointers.
    struct Case {
        const char* name;
        void (*write)(GameObject&);
        bool (*arrived)(PhysicsWorld&, GameObject&);
    };
    const Case cases[] = {
        {"box size",
         [](GameObject& o) {
             o.GetComponent<BoxCollider>()->size = {4.0f, 2.0f, 2.0f};
         },
         [](PhysicsWorld& w, GameObject& o) {
             // The world stores half extents, so a size of 4, 2, 2 has to show up as 2, 1, 1.
             return w.GetColliderShape(colliderId(o)).halfExtents == glm::vec3(2.0f, 1.0f, 1.0f);
         }},
        {"box size, one axis by arithmetic", [](GameObject& o) { o.GetComponent<BoxCollider>()->size *= 3.0f; },
         [](PhysicsWorld& w, GameObject& o) {
             // The unit box grows to 3 on each axis, and half of that is 1.5.
             return w.GetColliderShape(colliderId(o)).halfExtents == glm::vec3(1.5f);
         }},
        {"trigger flag", [](GameObject& o) { o.GetComponent<BoxCollider>()->isTrigger = true; },
         [](PhysicsWorld& w, GameObject& o) { return w.IsColliderTrigger(colliderId(o)); }},
        {"centre", [](GameObject& o) { o.GetComponent<BoxCollider>()->center += Vector3(0.0f, 3.0f, 0.0f); },
         [](PhysicsWorld& w, GameObject& o) { return w.GetColliderBounds(colliderId(o)).min.y > 2.0f; }},
        {"the object's layer", [](GameObject& o) { o.layer = 6; },
         [](PhysicsWorld& w, GameObject& o) { return w.GetColliderLayer(colliderId(o)) == 6; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = Object(c.name, {0.0f, 0.0f, 0.0f});
        Box(o, {1.0f, 1.0f, 1.0f});
        // The object is stepped with its first values before the write, so the check below proves
        // that a later change was carried over, not just that creation read the field.
        Steps(2);
        c.write(*o);
        Steps(1);
        EXPECT_TRUE(c.arrived(WorldService<PhysicsSystem>().world(), *o));
        // Each case puts its object at the origin, so the previous one is removed and stepped away
        // first.
        Destroy(o);
        Steps(1);
    }
}

TEST_F(WatchedFields, ABodyWrittenAfterItsFirstStepTakesTheNewSettings) {
    GameObject* crate = Object("Crate", {0.0f, 0.0f, 0.0f});
    Box(crate, {1.0f, 1.0f, 1.0f});
    Rigidbody* rb = Body(crate);
    Steps(2);
    rb->mass = 40.0f;
    // The check below expects exactly 1, so this also relies on drag starting at 0.
    rb->drag += 1.0f;
    rb->isKinematic = true;
    Steps(1);
    PhysicsWorld& w = WorldService<PhysicsSystem>().world();
    EXPECT_TRUE(w.IsKinematic(rb->bodyId()));
    EXPECT_FLOAT_EQ(w.GetMass(rb->bodyId()), 40.0f);
    EXPECT_FLOAT_EQ(w.GetLinearDrag(rb->bodyId()), 1.0f);
}

// A collider written and then destroyed, disabled or re-enabled before the
// step leaves no stale notice behind.
TEST_F(WatchedFields, AWrittenColliderThatGoesBeforeTheStepIsForgotten) {
    GameObject* gone = Object("Gone", {0.0f, 0.0f, 0.0f});
    BoxCollider* goneBox = Box(gone, {1.0f, 1.0f, 1.0f});
    GameObject* off = Object("Off", {5.0f, 0.0f, 0.0f});
    BoxCollider* offBox = Box(off, {1.0f, 1.0f, 1.0f});
    Steps(2);
    goneBox->size = {2.0f, 2.0f, 2.0f};
    // The collider goes while its size change is still pending, and its object follows before any
    // step has run.
    Destroy(goneBox);
    Destroy(gone);
    offBox->size = {3.0f, 3.0f, 3.0f};
    offBox->SetEnabled(false);
    Steps(2);
    offBox->SetEnabled(true);
    Steps(1);
    // The size of 3 was written just before disabling. It must still apply after re-enabling,
    // giving half extents of 1.5.
    EXPECT_EQ(WorldService<PhysicsSystem>().world().GetColliderShape(offBox->id()).halfExtents, glm::vec3(1.5f));
}

}  // namespace
