// What the player hears: clips start, end after their length in real time,
// follow the master volume, and reach the back-end as play and stop requests.
#include "tests/support/TestWorld.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;
using Kind = RecordingAudioBackend::Kind;

namespace {

AudioSource* MakeSource(const std::string& name = "Sounds") {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    return s;
}

// Reads the recorder of the current world's AudioSystem, so a TestWorld has to exist first; each
// test here builds one on its first line.
RecordingAudioBackend& Heard() { return *WorldService<AudioSystem>().recorder(); }

// Counts only what is still in entries. The recorder keeps the latest kKeptEntryCount requests, so
// the number is exact only while a test records no more than that.
int CountOf(Kind kind) {
    int n = 0;
    for (auto& e : Heard().entries) n += e.kind == kind;
    return n;
}

}  // namespace

TEST(AudioSource, AOneShotPlaysForTheLengthOfItsClip) {
    TestWorld world;
    AudioSource* fx = MakeSource();
    AudioClipPtr click = AudioClip::Load("Sounds/Beep");  // 0.5 s
    fx->PlayOneShot(click);
    EXPECT_TRUE(fx->isPlaying());
    // At 60 frames a second the 0.5 s clip spans 30 frames: after 29 it has played about 0.483 s,
    // and the next frame ends it.
    world.StepFrames(29);
    EXPECT_TRUE(fx->isPlaying());
    world.StepFrames(1);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(Heard().StartedClips(), (std::vector<std::string>{"Sounds/Beep"}));
    EXPECT_EQ(CountOf(Kind::Finished), 1);
    EXPECT_EQ(fx->voiceCount(), 0);
}

TEST(AudioSource, SoundsPlayOutWhileGameTimeIsFrozen) {
    TestWorld world;
    AudioSource* fx = MakeSource();
    Time::SetTimeScale(0);  // the pause menu: its clicks are still heard to the end
    fx->PlayOneShot(AudioClip::Create("Click", 0.25f));
    // The 0.25 s clip ends between the checks at 0.2 s and 0.3 s although the time scale is 0, so
    // voices advance on unscaled time.
    world.Step(0.2);
    EXPECT_TRUE(fx->isPlaying());
    world.Step(0.1);
    EXPECT_FALSE(fx->isPlaying());
}

TEST(AudioSource, OneShotsLayerOverTheMainClipAndStopEndsThemAll) {
    TestWorld world;
    AudioSource* source = MakeSource();
    source->clip = AudioClip::Create("Engine", 2);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(AudioClip::Create("Horn", 0.5f), 0.5f);
    source->PlayOneShot(AudioClip::Create("Horn", 0.5f));
    EXPECT_EQ(source->voiceCount(), 3);
    // 5 s is two full passes of the 2 s loop plus 1 s, hence the time near 1 below. Both 0.5 s
    // horns have run out by then, which leaves one voice.
    world.Step(5);
    EXPECT_TRUE(source->isPlaying());  // the loop goes on
    EXPECT_EQ(source->voiceCount(), 1);
    EXPECT_NEAR(source->time(), 1, 0.02);
    source->PlayOneShot(AudioClip::Create("Typing", 3));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // The loop and the typing one-shot were cut off; the horns ended by themselves and left no
    // stop request.
    EXPECT_EQ(CountOf(Kind::Stop), 2);
    // Entry 0 is the start of the engine clip, so entry 1 is the first horn, the one played at
    // half volume.
    const auto* horn = &Heard().entries[1];
    EXPECT_EQ(horn->clip, "Horn");
    EXPECT_FLOAT_EQ(horn->value, 0.5f);  // the one-shot's scale
}

TEST(AudioSource, PlayRestartsTheMainClipAndPauseHoldsItsPlace) {
    TestWorld world;
    AudioSource* music = MakeSource("Music");
    music->clip = AudioClip::Create("Theme", 1);
    music->Play();
    world.Step(0.5);
    music->Pause();
    EXPECT_FALSE(music->isPlaying());
    // Twice the clip's length: if the pause did not hold the place, the clip would have run out
    // here.
    world.Step(2);
    music->UnPause();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0.5, 0.02);
    // 0.5 s before the pause and 0.6 s after it make 1.1 s, past the end of the 1 s clip.
    world.Step(0.6);
    EXPECT_FALSE(music->isPlaying());
    music->Play();
    world.Step(0.5);
    music->Play();  // from the start again
    EXPECT_NEAR(music->time(), 0, 1e-6);
    // One start for each Play; UnPause carries the old voice on and adds none.
    EXPECT_EQ(Heard().StartedClips().size(), 3u);
}

TEST(AudioSource, PitchChangesHowLongAClipLasts) {
    TestWorld world;
    AudioSource* source = MakeSource();
    source->SetPitch(2);
    source->PlayOneShot(AudioClip::Create("Whoosh", 1));
    // At pitch 2 the 1 s clip lasts 0.5 s, so the checks at 0.45 s and 0.55 s lie on either side
    // of its end.
    world.Step(0.45);
    EXPECT_TRUE(source->isPlaying());
    world.Step(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSource, TheMasterVolumeAndMuteReachWhatIsHeard) {
    TestWorld world;
    AudioSource* fx = MakeSource();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    AudioListener::SetVolume(0.3f);
    fx->SetVolume(0.5f);
    fx->PlayOneShot(AudioClip::Create("Coin", 1));
    const auto* start = Heard().LastStart();
    ASSERT_TRUE(start);
    // The master volume times the source's own: 0.3 * 0.5 = 0.15.
    EXPECT_FLOAT_EQ(Heard().HeardVolume(*start), 0.15f);
    AudioListener::SetVolume(2);  // clamped
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    fx->SetMute(true);
    // Muting a running voice is sent as a volume request of 0, not as a stop, so the voice keeps
    // its place.
    EXPECT_EQ(Heard().entries.back().kind, Kind::Volume);
    EXPECT_FLOAT_EQ(Heard().entries.back().value, 0);
    EXPECT_TRUE(fx->isPlaying());  // muted sound still runs its course
    fx->SetVolume(-1);
    EXPECT_FLOAT_EQ(fx->volume(), 0);
}

TEST(AudioSource, PausingTheListenerHoldsEverySound) {
    TestWorld world;
    AudioSource* fx = MakeSource();
    fx->PlayOneShot(AudioClip::Create("Siren", 1));
    world.Step(0.5);
    AudioListener::SetPause(true);
    world.Step(3);
    AudioListener::SetPause(false);
    EXPECT_TRUE(fx->isPlaying());
    // The 3 s under pause do not count: 0.5 s before and 0.55 s after make 1.05 s, just past the
    // clip's 1 s.
    world.Step(0.55);
    EXPECT_FALSE(fx->isPlaying());
    // SetPause ran twice but one entry is expected, so the release is not recorded under this
    // kind.
    EXPECT_EQ(CountOf(Kind::ListenerPause), 1);
}

TEST(AudioSource, AHiddenSourceIsSilentAndRefusesToPlay) {
    TestWorld world;
    AudioSource* source = MakeSource();
    source->clip = AudioClip::Create("Loop", 1);
    source->SetLoop(true);
    source->Play();
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(CountOf(Kind::Stop), 1);
    LogCapture capture;
    source->PlayOneShot(source->clip);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "refused"));
    source->gameObject().SetActive(true);  // playOnAwake starts the clip again
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "without a clip"));
    Destroy(&source->gameObject());
    world.StepFrames(1);
    // One stop came from hiding the object and one from destroying it while its clip played. The
    // refused one-shot and the null clip had no voice to stop.
    EXPECT_EQ(CountOf(Kind::Stop), 2);
}

TEST(AudioSource, AScenesSourceReadsItsClipAndSettings) {
    TestWorld world;
    GameObject* o = GameObject::Create("Music");
    // Inactive while the component is added and filled in, so that playOnAwake acts only at
    // SetActive(true), when the clip and settings are already there.
    o->SetActive(false);
    auto* source = o->AddComponent<AudioSource>();
    nlohmann::json entry = {
        {"type", "AudioSource"}, {"clip", {{"resource", "Sounds/Beep"}}}, {"volume", 0.4}, {"loop", true}};
    LoadContext ctx;
    ctx.file = "test";
    ObjectBuilder::ApplyComponent(*o, entry, ctx);
    EXPECT_EQ(ctx.errors, 0);
    o->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    EXPECT_EQ(Heard().LastStart()->clip, "Sounds/Beep");
}
