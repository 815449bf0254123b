// The HUD around driving: control choice, tutorial hints, keyboard driving,
// the time-scale key, sounds, and the environment marker waking twice.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/platform/InputSystem.h"
#include "engine/vehicle/MobileControls.h"
#include "engine/vehicle/TouchButton.h"
#include "game/data/PlayerDataKeys.h"
#include "game/session/EnvironmentSceneInfo.h"
#include "game/session/SoundManager.h"

#include "engine/base/JsonFile.h"
#include "engine/core/Registry.h"

#include <filesystem>

using namespace korveld;
using korveld::testing::LevelWorld;

namespace {
// Drives the HUD's handlers and the keyboard on a started level and reads back the resulting
// state. The fixture starts Open World level 0 and runs one frame, so a test begins with the level
// already laid out. Most tests call a handler or feed a key, step a frame where the effect needs
// one, and then look at objects, the store or the clock. The two tests outside the fixture check
// that a second sound manager gives way and that calls named in the JSON assets are registered.
struct Hud : ::testing::Test {
    LevelWorld world;
    GameManager* gm = nullptr;
    void SetUp() override {
        gm = world.StartLevel(0, 0);
        world.Frame(1.0 / 60);
    }
};
}  // namespace

TEST_F(Hud, ChoosingAControlStoresItSetsTheSchemeAndStartsTheTour) {
    struct Case {
        int choice, scheme;
    };
    // The order matters. 0 follows 2, so going back to scheme 0 is a real change, and 7 comes last
    // to show that an unknown choice leaves the scheme at 0.
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{0, 0}, Case{7, 0}}) {
        gm->ChooseControl(c.choice);
        // The choice is stored as given, so 7 ends up in the store although no scheme changes for
        // it.
        EXPECT_EQ(world.store().GetInt(keys::Controls.name), c.choice);
        EXPECT_EQ(MobileControls::scheme(), c.scheme) << c.choice;  // other values keep the scheme
        EXPECT_FALSE(LevelWorld::Shown(gm->chooseControlPanel));
    }
}

TEST_F(Hud, TheTutorialHintsWalkFromLeftToRightToBrakeToRace) {
    TutorialClass& t = gm->tutorialClass;
    t.tutorialPanel->SetActive(true);  // the hints walk only while the tutorial is on screen
    t.leftHand = GameObject::Create("LeftHand");
    t.rightHand = GameObject::Create("RightHand");
    t.brakeHand = GameObject::Create("BrakeHand");
    t.raceHand = GameObject::Create("RaceHand");
    // The left hand stays shown as the first hint. The others start hidden, so finding one active
    // later proves that the step before it turned it on.
    for (auto* hand : {t.rightHand.Get(), t.brakeHand.Get(), t.raceHand.Get()}) hand->SetActive(false);
    gm->LeftButtonClick();
    EXPECT_FALSE(t.leftHand->activeSelf());
    EXPECT_FALSE(t.leftButton->activeSelf());
    EXPECT_TRUE(t.rightHand->activeSelf());
    gm->RightButtonClick();
    EXPECT_TRUE(t.brakeHand->activeSelf());
    EXPECT_TRUE(t.brakeButton->gameObject().activeSelf());
    // Down and up are both sent before the checks, so the test does not fix which of the two moves
    // the hint on.
    gm->BrakeButtonDown();
    gm->BrakeButtonUp();
    EXPECT_FALSE(t.brakeHand->activeSelf());
    EXPECT_TRUE(t.raceHand->activeSelf());
    gm->RaceButtonDown();
    EXPECT_FALSE(t.raceHand->activeSelf());
    EXPECT_FALSE(t.raceButton->gameObject().activeSelf());
}

TEST_F(Hud, TheKeyboardPressesTheTouchButtonsAndTabSwitchesTheTimeScale) {
    gm->StartGame();
    world.Frame(1.0 / 60);
    TouchButton* race = TouchButton::Find(TouchRole::Race);
    TouchButton* left = TouchButton::Find(TouchRole::Left);
    ASSERT_TRUE(race && left);
    WorldService<InputSystem>().KeyDown(KeyCode::W);
    // Two keys are held at once, so that letting go of W below shows the buttons follow their own
    // keys: race is freed while left stays pressed.
    WorldService<InputSystem>().KeyDown(KeyCode::LeftArrow);
    world.Frame(1.0 / 60);
    EXPECT_TRUE(race->pressed());
    EXPECT_TRUE(left->pressed());
    WorldService<InputSystem>().KeyUp(KeyCode::W);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(race->pressed());
    EXPECT_TRUE(left->pressed());
    WorldService<InputSystem>().KeyDown(KeyCode::Tab);
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Time::timeScale(), 4.0f);
    // The release needs its own frame, so that the next KeyDown is a new press and not the same
    // one still held. The first press gives 4, the second returns to 1.
    WorldService<InputSystem>().KeyUp(KeyCode::Tab);
    world.Frame(1.0 / 60);
    WorldService<InputSystem>().KeyDown(KeyCode::Tab);
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Hud, TheEngineStartPlaysItsClipAndTheCheckpointTextureScrolls) {
    world.Frame(1.0 / 60);
    gm->StartEngine();
    world.Frame(1.0 / 60);
    auto clips = WorldService<AudioSystem>().recorder()->StartedClips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), "Sounds/EngineStart"), clips.end());
    // Read as a starting value because the texture may have scrolled already; the difference over
    // one second gives the rate, 0.5 per second along y.
    Vector2 before = gm->checkPointMat->mainTextureOffset();
    world.Step(1.0);
    EXPECT_NEAR(gm->checkPointMat->mainTextureOffset().y - before.y, 0.5f, 0.02f);
}

TEST_F(Hud, ASecondEnvironmentMarkerOnlyRestartsTheTrafficSpawner) {
    // An empty component is enough here, since the test looks at nothing but its enabled flag.
    struct Spawner : Component {};
    auto* spawner = GameObject::Create("Traffic")->AddComponent<Spawner>();
    // Switched off first, so that finding it enabled afterwards can only come from the second
    // marker.
    spawner->SetEnabled(false);
    gm->createAI = spawner;
    Ref<LevelInfo> before = gm->levelInfo;
    // No frame is stepped after this, so the marker must do its work while it is being added.
    GameObject::Create("SecondMarker")->AddComponent<EnvironmentSceneInfo>();
    EXPECT_TRUE(spawner->enabled());
    EXPECT_EQ(gm->levelInfo.Get(), before.Get());
    // One LevelInfo in the world means that the second marker did not lay out another level.
    EXPECT_EQ(FindObjectsOfType<LevelInfo>().size(), 1u);
}

TEST(HudSound, ALaterSoundManagerRemovesItsOwnObject) {
    LevelWorld world;
    world.StartLevel(0, 0);
    world.Frame(1.0 / 60);
    SoundManager* first = SoundManager::Instance();
    ASSERT_NE(first, nullptr);
    // Held through a Ref, which tests as empty once its object is destroyed; a plain pointer could
    // not be checked after the frame.
    Ref<GameObject> copy = GameObject::Create("SecondSound");
    copy->AddComponent<SoundManager>();
    world.Frame(1.0 / 60);
    EXPECT_FALSE(copy);
    EXPECT_EQ(SoundManager::Instance(), first);
}

// Every button and event list of the shipped scenes and resources names an
// operation that is registered, with an argument it takes.
TEST(HudWiring, EveryCallInTheShippedContentNamesARegisteredOperation) {
    const std::string assets = korveld::testing::GameAssets();
    int calls = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        nlohmann::json document;
        std::string error;
        ASSERT_TRUE(ReadJsonFile(entry.path().string(), document, error)) << error;
        std::vector<const nlohmann::json*> open{&document};
        // The stack holds pointers into document, which stays valid because the document outlives
        // the loop and is not changed by it.
        while (!open.empty()) {
            const nlohmann::json& j = *open.back();
            open.pop_back();
            // contains() has to come first: operator[] on a const nlohmann object must not be used
            // with a key that is absent.
            if (j.is_object() && j.contains("call") && j["call"].is_string()) {
                std::string problem;
                // A null pointer stands for no argument at all, which differs from an "arg" whose
                // JSON value is null.
                const nlohmann::json* arg = j.contains("arg") ? &j["arg"] : nullptr;
                EXPECT_TRUE(Registry::Global().CheckCall(j["call"].get<std::string>(), arg, problem))
                    << entry.path().filename() << ": " << problem;
                ++calls;
            }
            // Runs for call objects too, so a call nested inside another call's data is also
            // checked.
            if (j.is_structured())
                for (const auto& item : j) open.push_back(&item);
        }
    }
    // Without this the test would pass on an empty folder or after the "call" key was renamed,
    // having checked nothing.
    EXPECT_GT(calls, 40);
}
