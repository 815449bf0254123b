// Effects that play for a time of their own, in game time.
#include "tests/support/TestWorld.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
// Steps particle systems through game time and checks when they play, pause, emit and still hold
// live particles. MakeSpray sets the fields while the object is inactive, so that activation, its
// last step, already sees the chosen playOnAwake. isPlaying ends with the emission, while IsAlive
// lasts until the last particles have lived out their lifetime, one second in these tests. Steps
// stop a little short of a limit or go a little past it, so the exact frame on which it is crossed
// does not matter.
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
    // The clock stands at 1.9 s, then 2.1 s, on either side of the duration of 2. A particle born
    // just before 2 s lives until about 3 s, so it still flies at 2.1 s and is gone at 3.2 s.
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
    // Five seconds are two full cycles of 2 s and 1 s of the next, so time() counts within the
    // cycle and not since Play.
    EXPECT_NEAR(p->time(), 1, 0.05);  // into its third cycle
    // Stop only ends the emission; the particles already born stay alive until Clear removes them.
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
    // Three seconds are well past the duration of 1, so a system running on unscaled time would
    // have stopped here. The 1.1 s stepped at scale 1 then end it.
    world.Step(3);
    EXPECT_TRUE(p->isPlaying());
    Time::SetTimeScale(1);
    world.Step(1.1);
    EXPECT_FALSE(p->isPlaying());
}

TEST(ParticleSystem, PlayOnAwakeStartsItWheneverItsObjectIsShown) {
    TestWorld world;
    // There is no Play call: the SetActive(true) at the end of MakeSpray starts it.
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
    // Passing false keeps the stop to the parent alone, so the child stays paused; the Stop
    // without an argument below reaches it too.
    parent->Stop(false);
    EXPECT_TRUE(drops->isPaused());
    parent->Stop();
    EXPECT_FALSE(drops->isPlaying());
}

TEST(ParticleSystem, ItsSpritesFollowTheEmissionClockAndOutliveTheEmissionByTheirLifetime) {
    TestWorld world;
    ParticleSystem* p = MakeSpray(true, 5);
    p->rateOverTime = 10;
    p->startLifetime = 1;
    p->startSpeed = 2;
    p->spread = 0;
    p->Play();
    std::vector<ParticleSprite> sprites;
    p->CollectSprites(sprites);
    EXPECT_LE(sprites.size(), 1u) << "only the first particle is born at once";
    world.Step(2.0);
    sprites.clear();
    p->CollectSprites(sprites);
    // Ten a second, each alive for one second.
    EXPECT_NEAR(static_cast<double>(sprites.size()), 10.0, 1.0);
    for (const ParticleSprite& s : sprites) {
        EXPECT_NEAR(s.position.x, 0.0f, 1e-4f);  // straight up: no spread
        EXPECT_GE(s.position.y, 0.0f);
        // At speed 2 a particle rises 2 units in its one second; the bound allows a quarter more,
        // 2.5.
        EXPECT_LE(s.position.y, 2.0f * 1.25f + 1e-3f);
    }
    // Frozen game time freezes them where they are.
    Time::SetTimeScale(0);
    std::vector<ParticleSprite> frozen;
    // Both lists must come out in the same order for the comparison of their first sprites to mean
    // anything.
    world.Step(0.5);
    p->CollectSprites(frozen);
    ASSERT_EQ(frozen.size(), sprites.size());
    EXPECT_EQ(frozen[0].position, sprites[0].position);
    Time::SetTimeScale(1);
    // Stopped, the last particles rise on for their lifetime and then are gone.
    p->Stop();
    // Half a second after the stop, only particles born in the last half second of emission
    // remain: 10 a second times 0.5 is 5. Another 0.6 s makes 1.1 s, longer than any of them
    // lives.
    world.Step(0.5);
    sprites.clear();
    p->CollectSprites(sprites);
    EXPECT_NEAR(static_cast<double>(sprites.size()), 5.0, 1.0);
    world.Step(0.6);
    sprites.clear();
    p->CollectSprites(sprites);
    EXPECT_TRUE(sprites.empty());
}
