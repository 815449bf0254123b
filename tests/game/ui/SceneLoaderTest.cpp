// The loading screen: minimum display time, percentages, tap to continue and
// the additive load that hides the loader.
#include "tests/support/TestWorld.h"

#include "game/ui/SceneLoader.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
// Drives a SceneLoader through simulated frames and reads back its text, its bar and the scenes
// that result. The fixture wires up a loading panel but leaves it inactive, so each test can
// change values first and then activate the panel, which starts the loader's clock. Stepping the
// world advances that clock, and looking up an object of the requested scene by name tells whether
// the load went through.
struct LoadingScreen : ::testing::Test {
    TestWorld world;
    SceneLoader* loader = nullptr;
    Text* text = nullptr;
    Image* bar = nullptr;

    void SetUp() override {
        GameObject* panel = GameObject::Create("LoadingPanel");
        panel->SetActive(false);
        loader = panel->AddComponent<SceneLoader>();
        text = GameObject::Create("Value")->AddComponent<Text>();
        bar = GameObject::Create("Bar")->AddComponent<Image>();
        loader->loadingValue_T = text;
        loader->loadingBar_I = bar;
        loader->sceneName_s = "Menu";
        loader->executeInStart = true;
    }
    // Frames of 1/60 s. No wall-clock wait is needed for the parsing worker:
    // the frame after a load request waits for it.
    void Run(double seconds) { world.Step(seconds); }
};
}  // namespace

// The wait is left at its default, and the numbers fit 5 s: 2.5 / 5 gives 50%, 4.95 / 5 gives 99%,
// and the last 0.1 s passes the limit and lets the scene in.
TEST_F(LoadingScreen, TheNewSceneWaitsForTheMinimumTimeWhileTheBarFillsLinearly) {
    loader->gameObject().SetActive(true);
    Run(2.5);
    EXPECT_EQ(text->text, "LOADING...     50%");
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.01f);
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
    Run(2.45);
    EXPECT_EQ(text->text, "LOADING...     99%");
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
    Run(0.1);
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
}

TEST_F(LoadingScreen, WithoutAutoLoadTheFullBarWaitsForATap) {
    loader->autoLoadNextSceneOnComplete = false;
    loader->gameObject().SetActive(true);
    // Eight seconds is well past the default wait, so the tap and not the time is what lets the
    // scene in.
    Run(8);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
    loader->TapToContinue();
    Run(0.1);
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
}

TEST_F(LoadingScreen, AnAdditiveLoadKeepsTheSceneAndHidesTheLoaderWhenDone) {
    loader->executeInStart = false;
    loader->waitTimeToLoad = 1;
    loader->gameObject().SetActive(true);
    loader->LoadScene("Extra", LoadSceneMode::Additive);
    // Half of the 1 s wait set above gives 50%; an additive load has its own wording.
    Run(0.5);
    EXPECT_EQ(text->text, "LOADING Assets...     50%");
    Run(1.0);
    EXPECT_NE(GameObject::Find("ExtraRoot"), nullptr);
    EXPECT_FALSE(loader->gameObject().activeSelf());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(LoadingScreen, ReenablingRestartsTheTimeWithoutASecondLoad) {
    loader->executeInStart = false;
    loader->gameObject().SetActive(true);
    Run(1);
    // The tolerance is slightly more than one frame, 1/60 s or about 0.017.
    EXPECT_NEAR(loader->sceneLoaderEnabledTime, 1.0f, 0.02f);
    loader->gameObject().SetActive(false);
    loader->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(loader->sceneLoaderEnabledTime, 0.0f);
    Run(6);
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);  // nothing asked it to load
}

TEST_F(LoadingScreen, ASceneNameThatLeadsOutOfTheAssetsIsRefusedAndTheScreenStays) {
    // An editor value naming the game's own menu from the tests' assets root.
    loader->sceneName_s = "../../../assets/scenes/MainMenu";
    LogCapture log;
    loader->gameObject().SetActive(true);
    Run(6);
    EXPECT_EQ(GameObject::Find("DebugExtensions"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Test");
    EXPECT_TRUE(loader->gameObject().activeSelf());
    // Six seconds outlast the wait, so a single error also shows that the refused load is not
    // tried again every frame.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene \"../../../assets/scenes/MainMenu\" not loaded"));
}
