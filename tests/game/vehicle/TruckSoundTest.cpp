// The truck's sounds as the player hears them: the engine note rises with the
// road speed and drops at each change up, a clunk at every change, the air
// brake when braking from speed, and an impact only for a real hit.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/physics/Rigidbody.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/CarController.h"
#include "game/vehicle/TruckSound.h"

#include <algorithm>

using namespace korveld;
using korveld::testing::LevelWorld;

TEST(TruckSound, EngineSpeedFollowsRoadSpeedThroughTheGearAndNeverDropsUnderIdle) {
    TruckSound sound;  // the editor values: 700 idle, 2300 at each gear's top speed
    struct Case {
        float kmh;
        int gear;
        float rpm;
    };
    for (Case c : {Case{0, 1, 700}, Case{6, 1, 1150}, Case{12, 1, 2300}, Case{-6, 1, 1150}, Case{12, 2, 1150},
                   Case{95, 6, 2300}, Case{120, 9, 2300 * 120 / 95.0f}, Case{30, 0, 700}})
        EXPECT_NEAR(sound.RpmAt(c.kmh, c.gear), c.rpm, 1.0f) << c.kmh << " km/h in gear " << c.gear;
}

namespace {
// A truck with the shipped sounds on a bare world: its road speed is set
// directly, so the gearbox is checked without a road to drive on.
struct Drive : ::testing::Test {
    korveld::testing::TestWorld world{korveld::testing::GameAssets()};
    GameObject* truck = nullptr;
    TruckSound* sound = nullptr;
    RecordingAudioBackend* heard = nullptr;
    void SetUp() override {
        truck = GameObject::Create("Truck");
        truck->AddComponent<Rigidbody>()->useGravity = false;
        truck->AddComponent<CarController>();
        truck->AddComponent<AudioSource>()->playOnAwake = false;
        truck->AddComponent<AudioSource>()->playOnAwake = false;
        sound = truck->AddComponent<TruckSound>();
        sound->engineClip = AudioClip::Load("Sounds/EngineLoop");
        sound->gearClip = AudioClip::Load("Sounds/GearShift");
        sound->brakeClip = AudioClip::Load("Sounds/AirBrake");
        sound->impactClip = AudioClip::Load("Sounds/Impact");
        heard = WorldService<AudioSystem>().recorder();
        ASSERT_TRUE(heard);
        world.Frame(1.0 / 60);
    }
    CarController& Car() { return *truck->GetComponent<CarController>(); }
    // Frames at a road speed, km/h, with the pedals as given.
    void Run(float kmh, float throttle, float brake, double seconds = 1.0 / 60) {
        for (int i = 0; i < seconds * 60; ++i) {
            truck->GetComponent<Rigidbody>()->SetVelocity(truck->transform().forward() * (kmh / 3.6f));
            Car().throttle = throttle;
            Car().brake = brake;
            world.Frame(1.0 / 60);
        }
    }
    size_t Started(const std::string& clip) const {
        const auto clips = heard->StartedClips();
        return static_cast<size_t>(std::count(clips.begin(), clips.end(), clip));
    }
};
}  // namespace

TEST_F(Drive, PullingAwayChangesUpWithAClunkAndTheNoteFollowsTheEngine) {
    ASSERT_EQ(sound->gear(), 1);
    EXPECT_NEAR(sound->rpm(), sound->idleRpm, 1.0f);
    std::vector<int> gears;
    for (float kmh = 0; kmh <= 60; kmh += 2) {
        Run(kmh, 1, 0);
        if (gears.empty() || gears.back() != sound->gear()) gears.push_back(sound->gear());
        EXPECT_LE(sound->rpm(), sound->maxRpm) << kmh;
    }
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Started("Sounds/GearShift"), 4u);
    // The last pitch sent is the engine speed over the loop's own.
    const auto last = std::find_if(heard->entries.rbegin(), heard->entries.rend(), [](const auto& e) {
        return e.kind == RecordingAudioBackend::Kind::Pitch;
    });
    ASSERT_NE(last, heard->entries.rend());
    EXPECT_NEAR(last->value, sound->rpm() / sound->clipRpm, 0.01f);

    // Slowing down changes down again, without hunting between two gears.
    gears.clear();
    for (float kmh = 60; kmh >= 0; kmh -= 2) {
        Run(kmh, 0, 0);
        if (gears.empty() || gears.back() != sound->gear()) gears.push_back(sound->gear());
    }
    EXPECT_EQ(gears, (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(Drive, TheAirBrakeHissesOnceAPressFromSpeed) {
    Run(40, 1, 0);
    Run(40, 0, 1, 0.5);
    Run(30, 0, 1, 0.5);
    EXPECT_EQ(Started("Sounds/AirBrake"), 1u) << "a held brake hisses once";
    Run(30, 1, 0);
    Run(1, 0, 1, 0.5);
    EXPECT_EQ(Started("Sounds/AirBrake"), 1u) << "braking at a crawl makes no hiss";
}

TEST_F(Drive, OnlyAHitAboveTheImpactSpeedSounds) {
    Run(20, 0.2f, 0);  // the engine loop's volume moves with its load; the impact's must not
    Collision touch;
    touch.relativeVelocity = Vector3(0, 0, 1.5f);  // 5.4 km/h
    sound->OnCollisionEnter(touch);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Started("Sounds/Impact"), 0u);
    Collision hit;
    hit.relativeVelocity = Vector3(6, 0, 8);  // 36 km/h
    sound->OnCollisionEnter(hit);
    world.Frame(1.0 / 60);
    ASSERT_EQ(Started("Sounds/Impact"), 1u);
    EXPECT_NEAR(heard->LastStart()->value, 0.9f, 0.01f) << "36 km/h of a full 40; the engine's load has no say";
}

TEST_F(Drive, TheEngineLoopStopsWithTheEngineAndStartsAgainWithIt) {
    AudioSource& source = *truck->GetComponent<AudioSource>();
    world.Frame(1.0 / 60);
    ASSERT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.loop());
    Car().StopEngine();
    world.Frame(1.0 / 60);
    EXPECT_EQ(sound->gear(), 0);
    EXPECT_FALSE(source.isPlaying());
    heard->Clear();
    Car().StartEngine();
    world.Frame(1.0 / 60);
    EXPECT_EQ(Started("Sounds/EngineLoop"), 1u);
}
