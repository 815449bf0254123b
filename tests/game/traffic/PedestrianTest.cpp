// Pedestrians of the shipped templates on a pavement beside a road: where the
// spawner puts them, wandering, dying when a vehicle hits them hard enough,
// and coming back whole when placed again.
#include "tests/game/traffic/TrafficFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/traffic/AICharacterControl.h"
#include "game/traffic/DestroyTrafficObject.h"
#include "game/traffic/DisableRagdollOnPlayerSpawn.h"
#include "game/traffic/ThirdPersonCharacter.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TrafficWorld;

namespace {

// Moves its kinematic body along +x at a steady speed, one fixed step at a time.
class Mover : public Component {
public:
    // In metres per second; at the default 0 the body is told to stay where it is.
    float speed = 0;
    void FixedUpdate() override {
        Rigidbody* body = gameObject().GetComponent<Rigidbody>();
        // The distance is scaled by the fixed step, so the speed holds whatever step a test sets:
        // 5 m/s at 1/60 s is about 0.083 m per step.
        body->MovePosition(transform().position() + Vector3(speed * Time::fixedDeltaTime(), 0, 0));
    }
};

// A pavement strip 60 m long and 3 m wide along x at z = 0, and a road beside it.
struct Street : TrafficWorld {
    Street() : TrafficWorld(korveld::testing::GameAssets()) {
        GameObject* surface = GameObject::Create("Street");
        // The parent stays inactive until both strips and the NavMeshSurface are attached, so that
        // switching it on at the end finds the whole street in place.
        surface->SetActive(false);
        // The size goes into the strip's scale rather than into the collider, and the area number
        // is what tells pavement (3) from road (0) for navigation.
        auto strip = [&](const char* name, Vector3 at, Vector3 size, int area) {
            GameObject* o = GameObject::Create(name);
            o->transform().SetParent(&surface->transform());
            o->transform().SetPosition(at);
            o->transform().localScale = size;
            o->AddComponent<NavMeshArea>()->area = area;
            o->AddComponent<BoxCollider>();
        };
        // The top lies at 0.05 + 0.1 = 0.15, the height at which Walker() places a pedestrian by
        // default. The strip covers z from -1.5 to 1.5 and the road goes on from 1.5 to 10.5, so
        // the two share an edge and a pedestrian could step across.
        strip("Pavement", {0, 0.05f, 0}, {60, 0.2f, 3}, 3);
        strip("Road", {0, 0, 6}, {60, 0.2f, 9}, 0);
        surface->AddComponent<NavMeshSurface>();
        surface->SetActive(true);
    }

    // Gives a pedestrian ready to walk. The order matches a later placement: position, activate,
    // then ReInitializeAfterDeath, which is called here even though this one has not died yet.
    AICharacterControl* Walker(Vector3 at = {0, 0.15f, 0}) {
        GameObject* p = Instantiate(Resources::LoadPrefab("Pedestrians/Walker1"), at, math::Identity());
        p->SetActive(true);
        auto* control = p->GetComponent<AICharacterControl>();
        control->ReInitializeAfterDeath();
        return control;
    }

    // The car drives along the pavement at a walker standing at the origin. Its box is 2 m long in
    // x, so its front starts at x = -5. It is 4 m wide in z, more than the pavement, and its
    // underside at 1 - 0.75 = 0.25 clears the pavement's top at 0.15.
    GameObject* Car(float speed, const char* tag) {
        GameObject* car = GameObject::Create("Car");
        car->tag = tag;
        car->transform().SetPosition({-6, 1, 0});
        car->AddComponent<Rigidbody>()->isKinematic = true;
        car->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
        car->AddComponent<Mover>()->speed = speed;
        return car;
    }
};

// Allows 0.1 m beyond the 1.5 m half width and 0.5 m beyond the 30 m half length, so standing on
// the edge passes but z = 1.7, out on the road, does not.
bool OnPavement(const Vector3& p) { return std::fabs(p.z) <= 1.6f && std::fabs(p.x) <= 30.5f; }

}  // namespace

TEST(Pedestrian, DiesOnlyWhenAVehicleHitsItFasterThanFourMetresASecond) {
    struct Case {
        float speed;
        const char* tag;
        bool dies;
    };
    // Two speeds either side of the limit with the right tag, then one well above it with the
    // wrong tag, which shows that speed alone does not kill.
    const Case cases[] = {{3, "Vehicle", false}, {5, "Vehicle", true}, {8, "Untagged", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.speed) + " m/s");
        // A new street for each case, so that no death or car carries over to the next.
        Street street;
        Time::SetFixedDeltaTime(1.0 / 60);
        AICharacterControl* walker = street.Walker();
        walker->agent->speed = 0;  // stands in the car's way
        street.Car(c.speed, c.tag);
        // Long enough for the slowest car too: at 3 m/s its front goes from x = -5 to x = 4, past
        // the walker.
        street.Step(3);
        EXPECT_EQ(walker->isDead(), c.dies);
        // The car drives on after the first contact, yet the death must be counted once.
        EXPECT_EQ(walker->deaths(), c.dies ? 1 : 0);
        if (!c.dies) continue;
        GameObject& body = walker->gameObject();
        // From here on the body is checked as a ragdoll: nothing steers it, the root no longer
        // takes part as a solid moving body, and the limbs have taken over with dynamic bodies and
        // working colliders.
        EXPECT_FALSE(walker->enabled());
        EXPECT_FALSE(walker->agent->enabled());
        EXPECT_TRUE(body.GetComponent<Rigidbody>()->isKinematic);
        EXPECT_TRUE(body.GetComponent<Collider>()->isTrigger);
        EXPECT_TRUE(body.GetComponent<AudioSource>()->clip);  // the death cry
        for (Rigidbody* limb : walker->playerRoot->GetComponentsInChildren<Rigidbody>(true))
            EXPECT_FALSE(limb->isKinematic);
        for (Collider* limb : walker->playerRoot->GetComponentsInChildren<Collider>(true)) EXPECT_TRUE(limb->enabled());
    }
}

TEST(Pedestrian, PlacedAgainAfterDyingItWalksWithItsLimbsKinematicAndWhereTheyWere) {
    Street street;
    AICharacterControl* walker = street.Walker();
    Transform* ragdoll = &walker->playerRoot->transform();  // the limbs fall as one body
    // Read before the death, as the fall moves the ragdoll away from this position.
    const Vector3 authored = ragdoll->localPosition;
    walker->DeathOnHit();
    street.Step(2);  // the ragdoll falls over
    // The y of the up vector is the cosine of the tilt, so below 0.5 means leaning more than 60
    // degrees. Without this check the restored pose below would prove nothing.
    EXPECT_LT(ragdoll->up().y, 0.5f);
    // Off and on again stands for a trip through the pool before the pedestrian is placed again.
    walker->gameObject().SetActive(false);
    walker->gameObject().SetActive(true);
    walker->ReInitializeAfterDeath();
    EXPECT_FALSE(walker->isDead());
    EXPECT_TRUE(walker->enabled());
    EXPECT_TRUE(walker->agent->enabled());
    EXPECT_FALSE(walker->gameObject().GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(walker->gameObject().GetComponent<Collider>()->isTrigger);
    for (Rigidbody* limb : walker->playerRoot->GetComponentsInChildren<Rigidbody>(true)) EXPECT_TRUE(limb->isKinematic);
    for (Collider* limb : walker->playerRoot->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(limb->enabled());
    // Compared in local space, so only the ragdoll's place within the pedestrian counts, not where
    // the pedestrian stands.
    EXPECT_NEAR(glm::length(ragdoll->localPosition - authored), 0, 1e-4f);
    street.Step(3);
    EXPECT_GT(glm::length(walker->agent->velocity()), 0.1f);  // walking again
}

TEST(Pedestrian, AtItsTargetItPicksANewOneOnTheNextTickAndNeverLeavesThePavement) {
    Street street;
    AICharacterControl* walker = street.Walker();
    // Gives the agent time to get onto the navigation mesh before it is handed a destination.
    street.Step(0.5);
    NavMeshAgent* agent = walker->agent.Get();
    ASSERT_TRUE(agent->isOnNavMesh());
    agent->SetDestination(walker->transform().position());  // arrived
    street.Step(0.3);
    // If the old target were still set, this distance would be close to 0.
    EXPECT_GT(math::Distance(agent->destination(), walker->transform().position()), 0.5f);
    for (int second = 0; second < 30; ++second) {
        street.Step(1);
        ASSERT_TRUE(OnPavement(walker->transform().position()))
            << second << " s: " << walker->transform().position().x << ", " << walker->transform().position().z;
    }
}

TEST(Pedestrian, TheSpawnerPlacesPedestriansOnThePavementNotOnTheRoadBesideIt) {
    Street street;
    street.settings->humansTemplates = {Resources::LoadPrefab("Pedestrians/Walker1")};
    street.settings->maxHumans = 1;
    // Reaches well past the pavement's 1.5 m half width and across the road, so a place on the
    // road is within range and has to be turned down.
    street.settings->areaRadiusToGenerateHumanTraffic = 12;
    CreateAI* spawner = street.AddSpawner();
    street.StepFrames(3);
    ASSERT_EQ(street.settings->humansInstancedList.size(), 1u);
    GameObject* pedestrian = street.settings->humansInstancedList.front().Get();
    int placed = 0;
    for (int i = 0; i < 40; ++i) {
        spawner->RepoolAIHuman(pedestrian);
        // A try may end with the pedestrian inactive; it then has no placement to check and is not
        // counted.
        if (!pedestrian->activeSelf()) continue;
        ++placed;
        EXPECT_TRUE(OnPavement(pedestrian->transform().position()));
        pedestrian->SetActive(false);
        // With maxHumans at 1, the count is put back by hand so that the last placement does not
        // use up the room for the next one.
        street.settings->currentHumans = 0;
    }
    // More than half of the tries must succeed, or the position check above could pass having
    // looked at next to nothing.
    EXPECT_GT(placed, 20);
}

TEST(PedestrianSetUp, SwitchesTheRagdollOffAndAddsOnlyWhatIsMissingWithTheTemplatesSounds) {
    korveld::testing::TestWorld world;
    const AudioClipPtr step = AudioClip::Create("Step", 0.2f), cry = AudioClip::Create("Cry", 0.5f);
    GameObject* finished = GameObject::Create("Finished");
    finished->AddComponent<ThirdPersonCharacter>()->footstepSounds = {step};
    finished->AddComponent<AICharacterControl>()->deathSoundClips = {cry};

    GameObject* root = GameObject::Create("NewPedestrian");
    // Kept inactive while it is put together, so that the set-up runs on activation with its
    // source, its flag and the limb already there.
    root->SetActive(false);
    root->AddComponent<Rigidbody>()->mass = 55;  // already there: kept as it is
    GameObject* limb = GameObject::Create("Arm");
    limb->transform().SetParent(&root->transform());
    limb->AddComponent<Rigidbody>();
    // Starts as a trigger so that the check below shows the set-up clearing it.
    limb->AddComponent<BoxCollider>()->isTrigger = true;
    auto* setUp = root->AddComponent<DisableRagdollOnPlayerSpawn>();
    setUp->propertiesToCopyFrom = finished;
    setUp->doRun = true;
    root->SetActive(true);

    // The flag clears itself, which makes the set-up run once per request.
    EXPECT_FALSE(setUp->doRun);
    EXPECT_TRUE(limb->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(limb->GetComponent<BoxCollider>()->isTrigger);
    EXPECT_FALSE(limb->GetComponent<BoxCollider>()->enabled());
    // A second Rigidbody, or a mass other than 55, would mean the existing one had been added to
    // or overwritten.
    EXPECT_EQ(root->GetComponents<Rigidbody>().size(), 1u);
    EXPECT_FLOAT_EQ(root->GetComponent<Rigidbody>()->mass, 55);
    EXPECT_FALSE(root->GetComponent<Rigidbody>()->isKinematic);
    for (bool has :
         {root->GetComponent<Animator>() != nullptr, root->GetComponent<CapsuleCollider>() != nullptr,
          root->GetComponent<NavMeshAgent>() != nullptr, root->GetComponent<DestroyTrafficObject>() != nullptr,
          root->GetComponent<AudioSource>() != nullptr})
        EXPECT_TRUE(has);
    ASSERT_TRUE(root->GetComponent<ThirdPersonCharacter>());
    EXPECT_EQ(root->GetComponent<ThirdPersonCharacter>()->footstepSounds, std::vector<AudioClipPtr>{step});
    ASSERT_TRUE(root->GetComponent<AICharacterControl>());
    EXPECT_EQ(root->GetComponent<AICharacterControl>()->deathSoundClips, std::vector<AudioClipPtr>{cry});

    // Edited again without doRun: nothing happens.
    limb->GetComponent<BoxCollider>()->SetEnabled(true);
    setUp->OnValidate();
    // Another run would have switched this collider off, as the first one did.
    EXPECT_TRUE(limb->GetComponent<BoxCollider>()->enabled());
}

// Far from the player a pedestrian leaves the navigation crowd and walks its
// own path (the crowd holds a few hundred agents; a city holds thousands of
// pedestrians); near the player it walks in the crowd again from where it is.
TEST(Pedestrian, FarFromThePlayerItWalksItsOwnPathOnThePavementAndNearItJoinsTheCrowd) {
    Street street;
    street.player->transform().SetPosition({0, 0, 200});  // within the despawn radius, beyond crowdRadius
    AICharacterControl* walker = street.Walker();
    walker->crowdRadius = 100;
    NavMeshAgent* agent = walker->agent.Get();
    auto* body = walker->gameObject().GetComponent<Rigidbody>();
    street.Step(0.5);
    EXPECT_FALSE(walker->inCrowd());
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(body->enabled());  // out of the physics world
    EXPECT_EQ(street.settings->crowdHumans, 0);
    float walked = 0;
    Vector3 last = walker->transform().position();
    for (int tick = 0; tick < 200; ++tick) {  // 20 s
        street.Step(0.1);
        const Vector3 p = walker->transform().position();
        // Adds up the path tick by tick, as a walker that turns round on the strip may end up
        // close to where it began.
        walked += math::Distance(p, last);
        last = p;
        ASSERT_TRUE(OnPavement(p)) << tick << ": " << p.x << ", " << p.z;
    }
    // The bounds come to 11.2 m and 29.4 m, around the 28 m that 20 s at 1.4 m/s would give; the
    // lower one leaves room for pauses and turns.
    EXPECT_GT(walked, 0.8f * 1.4f * 20 * 0.5f);  // at the agent's speed, most of the time
    EXPECT_LT(walked, 1.4f * 20 * 1.05f);        // never faster

    // No point of the pavement is much over 30 m from here, well inside the crowdRadius of 100.
    street.player->transform().SetPosition({0, 0, 0});
    street.Step(0.2);
    EXPECT_TRUE(walker->inCrowd());
    EXPECT_TRUE(agent->isActiveAndEnabled());
    EXPECT_TRUE(body->enabled());
    EXPECT_FALSE(body->isKinematic);
    // Walking for 0.2 s covers about 0.28 m, so a metre allows for that but not for a jump to
    // another place.
    EXPECT_LT(math::Distance(agent->transform().position(), last), 1.0f);  // joined where it stood
    EXPECT_EQ(street.settings->crowdHumans, 1);
    street.Step(3);
    EXPECT_TRUE(OnPavement(walker->transform().position()));
    // Taking the pedestrian off the street must also give back its place in the crowd count.
    walker->gameObject().GetComponent<DestroyTrafficObject>()->DisableVehicle();
    street.Step(0.1);
    EXPECT_EQ(street.settings->crowdHumans, 0);
}
