// Rigidbody components: the transform follows a dynamic body, a kinematic
// body follows its transform, switching kinds, removal and re-creation,
// compounds of child colliders, forces and field changes.
#include "tests/engine/physics/components/ComponentScene.h"

#include <memory>

using namespace korveld;
using korveld::testing::ComponentScene;

namespace {

class RigidbodyComponent : public ComponentScene {
protected:
    // A 1 m box resting on nothing, 10 m up, falling under gravity.
    Rigidbody* Falling(const std::string& name = "Crate", Vector3 at = {0.0f, 10.0f, 0.0f}) {
        GameObject* o = Object(name, at);
        Box(o, {1.0f, 1.0f, 1.0f});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 2.0f;
        return rb;
    }
};

}  // namespace

TEST_F(RigidbodyComponent, DynamicBodyMovesItsTransform) {
    Rigidbody* rb = Falling();
    Steps(50);  // 1 s: y = 10 - g / 2
    EXPECT_NEAR(rb->transform().position().y, 10.0f - 4.905f, 0.1f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
    EXPECT_EQ(rb->transform().position(), rb->position());
}

TEST_F(RigidbodyComponent, TeleportingTheTransformMovesTheBodyAndKeepsItsSpeed) {
    Rigidbody* rb = Falling();
    Steps(25);
    const float vy = rb->velocity().y;
    rb->transform().SetPosition({30.0f, 50.0f, 0.0f});
    Steps(1);
    EXPECT_NEAR(rb->position().x, 30.0f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 50.0f + vy * 0.02f, 0.05f);
    EXPECT_LT(rb->velocity().y, vy);
}

TEST_F(RigidbodyComponent, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Floor();
    GameObject* pusher = Object("Pusher", {-5.0f, 1.0f, 0.0f});
    Box(pusher, {1.0f, 2.0f, 4.0f});
    Rigidbody* kin = pusher->AddComponent<Rigidbody>();
    kin->isKinematic = true;
    Rigidbody* crate = Falling("Crate", {0.0f, 0.5f, 0.0f});
    Steps(10);
    for (int i = 0; i < 200; ++i) {
        pusher->transform().Translate({0.05f, 0.0f, 0.0f}, true);  // 2.5 m/s at 50 steps a second
        Steps(1);
    }
    EXPECT_NEAR(kin->position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(kin->position().y, 1.0f, 1e-4f);       // no gravity for a kinematic body
    EXPECT_GT(crate->transform().position().x, 5.4f);  // pushed ahead of the pusher's face
}

TEST_F(RigidbodyComponent, SwitchingToKinematicHoldsAndBackToDynamicStartsAtRest) {
    Rigidbody* rb = Falling();
    Steps(25);
    rb->isKinematic = true;
    Steps(1);
    const float heldAt = rb->transform().position().y;
    Steps(25);
    EXPECT_EQ(rb->transform().position().y, heldAt);
    rb->transform().SetPosition({0.0f, 20.0f, 0.0f});  // a jump: no speed may come of it
    Steps(1);
    rb->isKinematic = false;
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 0.01f);
    EXPECT_NEAR(rb->transform().position().y, 20.0f, 0.01f);
}

TEST_F(RigidbodyComponent, DisablingRemovesTheBodyAndEnablingMakesItAgain) {
    Rigidbody* rb = Falling();
    int created = 0, removed = 0;
    // The fixture's world outlives these counters and removes the body again as it ends.
    ScopedConnection creations = rb->bodyCreated.Connect([&](Rigidbody&) { ++created; });
    ScopedConnection removals = rb->bodyRemoved.Connect([&](Rigidbody&) { ++removed; });
    Steps(25);
    const float y = rb->transform().position().y;
    rb->SetEnabled(false);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(rb->hasBody());
    Steps(25);
    EXPECT_EQ(rb->transform().position().y, y);
    // Its box stays, as a static collider where the body was.
    auto hit = Physics::Raycast({0.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);

    rb->SetEnabled(true);
    Steps(25);
    EXPECT_EQ(created, 2);  // at the first step, and again on re-enabling
    EXPECT_LT(rb->transform().position().y, y - 1.0f);
    hit = Physics::Raycast({0.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, rb);
}

TEST_F(RigidbodyComponent, ChildCollidersFormOneBodyAndAChildBodyKeepsItsOwn) {
    GameObject* truck = Object("Truck", {0.0f, 5.0f, 0.0f});
    Box(truck, {2.0f, 1.0f, 4.0f});
    GameObject* cab = Object("Cab", {0.0f, 1.0f, 1.5f}, truck);
    BoxCollider* cabBox = Box(cab, {2.0f, 1.0f, 1.0f});
    GameObject* load = Object("Load", {0.0f, 1.0f, -1.0f}, truck);
    BoxCollider* loadBox = Box(load, {1.0f, 1.0f, 1.0f});
    Rigidbody* loadBody = load->AddComponent<Rigidbody>();
    Rigidbody* truckBody = truck->AddComponent<Rigidbody>();
    Steps(1);
    EXPECT_EQ(cabBox->attachedRigidbody(), truckBody);
    EXPECT_EQ(loadBox->attachedRigidbody(), loadBody);
    truckBody->isKinematic = true;
    truck->transform().SetPosition({10.0f, 5.0f, 0.0f});
    Steps(1);
    auto hit = Physics::Raycast({10.0f, 100.0f, 1.5f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, cabBox);
    EXPECT_EQ(hit->rigidbody, truckBody);
    EXPECT_EQ(hit->transform, &truck->transform());
    EXPECT_NEAR(hit->point.y, 6.5f, 1e-3f);
}

TEST_F(RigidbodyComponent, ForceModesAndGravitySwitch) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one 0.02 s step, mass 2 kg, 10 units along x
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.mode));
        Rigidbody* rb = Falling();
        rb->useGravity = false;
        Steps(1);
        rb->AddForce({10.0f, 0.0f, 0.0f}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f);
        EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5f);
        Destroy(&rb->gameObject());
        world.StepFrames(1);
    }
}

TEST_F(RigidbodyComponent, ConstraintsAndMassChangesReachTheWorld) {
    Rigidbody* rb = Falling();
    rb->constraints = FreezePositionY | FreezeRotation;
    rb->SetAngularVelocity({0.0f, 0.0f, 3.0f});
    Steps(25);
    EXPECT_NEAR(rb->transform().position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-5f);
    rb->mass = 50.0f;
    rb->WakeUp();  // any call on the body pushes its changed fields
    EXPECT_FLOAT_EQ(WorldService<PhysicsSystem>().world().GetMass(rb->bodyId()), 50.0f);

    LogCapture log;
    rb->mass = -1.0f;
    Steps(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "mass must be above 0"));
    EXPECT_FLOAT_EQ(WorldService<PhysicsSystem>().world().GetMass(rb->bodyId()), 50.0f);
}

TEST_F(RigidbodyComponent, ScaleAppliesToColliderSizes) {
    GameObject* o = Object("Big", {0.0f, 0.0f, 0.0f});
    o->transform().localScale = {2.0f, 3.0f, 1.0f};
    BoxCollider* box = Box(o, {1.0f, 1.0f, 1.0f});
    box->center = {0.0f, 1.0f, 0.0f};
    const Aabb b = box->bounds();
    EXPECT_NEAR(b.min.x, -1.0f, 1e-4f);
    EXPECT_NEAR(b.max.y, 4.5f, 1e-4f);  // centre at 3 m, half height 1.5 m
    EXPECT_NEAR(b.max.z, 0.5f, 1e-4f);
    o->transform().localScale = {1.0f, 1.0f, 1.0f};
    Steps(1);
    EXPECT_NEAR(box->bounds().max.y, 1.5f, 1e-4f);
}

// The sync poses again only colliders under a changed transform; these are
// the changes that must still reach the world, each after steps in which
// nothing moved, so a stale pose or a lost field would show.
TEST_F(RigidbodyComponent, ChangesReachTheWorldThoughOnlyWhatMovedIsPosedAgain) {
    GameObject* block = Object("Block", {0.0f, 0.0f, 0.0f});
    GameObject* sign = Object("Sign", {2.0f, 0.0f, 0.0f}, block);
    BoxCollider* signBox = Box(sign, {1.0f, 1.0f, 1.0f});
    GameObject* cart = Object("Cart", {0.0f, 0.0f, 20.0f});
    Body(cart);
    Box(cart, {1.0f, 1.0f, 1.0f});
    Steps(3);
    EXPECT_NEAR(signBox->bounds().min.x, 1.5f, 1e-4f);

    // A grandparent's move carries the static child along.
    block->transform().localPosition = {10.0f, 0.0f, 0.0f};
    Steps(1);
    EXPECT_NEAR(signBox->bounds().min.x, 11.5f, 1e-4f);

    // Fields of a collider nobody moved: size, centre, trigger, layer.
    Steps(2);
    signBox->size = {3.0f, 1.0f, 1.0f};
    signBox->center = {0.0f, 2.0f, 0.0f};
    Steps(1);
    EXPECT_NEAR(signBox->bounds().min.x, 10.5f, 1e-4f);
    EXPECT_NEAR(signBox->bounds().min.y, 1.5f, 1e-4f);
    signBox->isTrigger = true;
    sign->layer = 5;
    Steps(1);
    auto& physics = WorldService<PhysicsSystem>().world();
    EXPECT_TRUE(physics.IsColliderTrigger(signBox->id()));
    EXPECT_EQ(physics.GetColliderLayer(signBox->id()), 5);

    // Re-parented under a body: it joins that body and rides with it.
    sign->transform().SetParent(&cart->transform(), true);
    Steps(1);
    EXPECT_EQ(signBox->attachedRigidbody(), cart->GetComponent<Rigidbody>());
    cart->transform().localPosition = {0.0f, 0.0f, 40.0f};
    Steps(1);
    EXPECT_NEAR(signBox->bounds().min.z, 19.5f, 1e-3f);  // it stood at z = 0, the cart moved 20 m

    // Out again and moved while switched off: it comes back where it was put.
    sign->transform().SetParent(nullptr, true);
    sign->SetActive(false);
    sign->transform().localPosition = {-30.0f, 0.0f, 0.0f};
    Steps(1);
    sign->SetActive(true);
    Steps(1);
    EXPECT_EQ(signBox->attachedRigidbody(), nullptr);
    EXPECT_NEAR(signBox->bounds().min.x, -31.5f, 1e-4f);

    // Moved, then destroyed before the step that would have posed it.
    sign->transform().localPosition = {5.0f, 0.0f, 0.0f};
    Destroy(sign);
    Steps(2);
    EXPECT_EQ(Physics::OverlapSphere({5.0f, 2.0f, 0.0f}, 3.0f).size(), 0u);
}
