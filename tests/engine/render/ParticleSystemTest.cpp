// Effects that play for a time of their own, in game time.
#include "tests/support/TestWorld.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
ParticleSystem* MakeSpray(bool loop, float duration, bool playOnAwake = false) {
    GameObject* o = GameObject::Create("Spray");
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->loop = loop;
    p->duration = duration;
    p->startLifetime = 1;
    p->playOnAwake = playOnAwake;
    o->SetActive(true);
    return p;
}
}  // namespace

TEST(ParticleSystem, OneThatDoesNotLoopStopsByItselfAfterItsDuration) {
    TestWorld world;
    ParticleSystem* p = MakeSpray(false, 2);
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    world.Step(1.9);
    EXPECT_TRUE(p->isPlaying());
    world.Step(0.2);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->IsAlive());  // its last particles still fly
    world.Step(1.1);
    EXPECT_FALSE(p->IsAlive());
}

TEST(ParticleSystem, ALoopingOnePlaysUntilStopped) {
    TestWorld world;
    ParticleSystem* p = MakeSpray(true, 2);
    p->Play();
    world.Step(5);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 1, 0.05);  // into its third cycle
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->IsAlive());
    p->Clear();
    EXPECT_FALSE(p->IsAlive());
}

TEST(ParticleSystem, ItsTimeStandsStillAtTimeScaleZero) {
    TestWorld world;
    ParticleSystem* p = MakeSpray(false, 1);
    p->Play();
    Time::SetTimeScale(0);
    world.Step(3);
    EXPECT_TRUE(p->isPlaying());
    Time::SetTimeScale(1);
    world.Step(1.1);
    EXPECT_FALSE(p->isPlaying());
}

TEST(ParticleSystem, PlayOnAwakeStartsItWheneverItsObjectIsShown) {
    TestWorld world;
    ParticleSystem* p = MakeSpray(true, 1, true);
    EXPECT_TRUE(p->isPlaying());
    p->gameObject().SetActive(false);  // hiding the effect stops and clears it
    EXPECT_FALSE(p->IsAlive());
    p->gameObject().SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_FLOAT_EQ(p->time(), 0);
}

TEST(ParticleSystem, PlayAndStopReachTheSystemsOnChildren) {
    TestWorld world;
    ParticleSystem* parent = MakeSpray(true, 1);
    GameObject* child = GameObject::Create("Drops");
    child->transform().SetParent(&parent->transform());
    auto* drops = child->AddComponent<ParticleSystem>();
    drops->playOnAwake = false;
    parent->Play();
    EXPECT_TRUE(drops->isPlaying());
    parent->Pause();
    EXPECT_TRUE(drops->isPaused());
    EXPECT_FALSE(drops->isEmitting());
    parent->Stop(false);
    EXPECT_TRUE(drops->isPaused());
    parent->Stop();
    EXPECT_FALSE(drops->isPlaying());
}
