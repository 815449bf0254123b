// Screen, quality presets and application identity as the game reads and sets them.
#include "tests/support/TestWorld.h"

#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(Screen, HeadlessRunsGetALandscapePhoneThatTheWindowCanReplace) {
    TestWorld world;
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_GT(Screen::dpi(), 0);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    // Until a safe area is set, it covers the whole screen.
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));
    Screen::SetDisplay(2400, 1080, 420);
    EXPECT_EQ(Screen::width(), 2400);
    EXPECT_EQ(Screen::currentResolution().width, 2400);
    EXPECT_FLOAT_EQ(Screen::dpi(), 420);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    // The timeout is a plain number, and NeverSleep is -1.
    EXPECT_EQ(Screen::sleepTimeout(), -1);
}

TEST(Screen, LoweringTheResolutionKeepsTheDisplaysOwnSize) {
    TestWorld world;
    Screen::SetDisplay(2400, 1080, 420);
    Screen::SetSafeArea({100, 0, 2200, 1080});
    int changes = 0;
    // Connected after the display and safe area are set up, so only SetResolution is counted. It
    // is declared after the counter, so it disconnects before the counter goes away.
    ScopedConnection listening = Screen::changed().Connect([&] { ++changes; });
    Screen::SetResolution(1680, 756, true);
    EXPECT_EQ(Screen::width(), 1680);
    EXPECT_EQ(Screen::height(), 756);
    EXPECT_EQ(Screen::currentResolution().width, 2400);  // what "native" means to callers
    EXPECT_EQ(Screen::currentResolution().height, 1080);
    Rect safe = Screen::safeArea();
    // The safe area was given in display pixels and is scaled with the resolution. 1680 / 2400 is
    // 0.7, so x goes from 100 to 70 and the width from 2200 to 1540.
    EXPECT_FLOAT_EQ(safe.x, 70);
    EXPECT_FLOAT_EQ(safe.width, 1540);
    EXPECT_EQ(changes, 1);

    LogCapture capture;
    Screen::SetResolution(0, 720, true);
    // A zero width is refused as a whole: the old size stays, an error is logged and no change is
    // announced.
    EXPECT_EQ(Screen::width(), 1680);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "SetResolution(0, 720)"));
    EXPECT_EQ(changes, 1);
}

TEST(QualitySettings, LevelsAreNamedPresetsWithTheirOwnShadows) {
    TestWorld world;
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High", "Very High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);
    QualitySettings::SetShadows(ShadowQuality::Disable);  // changes level 2 only
    QualitySettings::SetQualityLevel(3);
    // Each level keeps its own shadow setting. Level 3 still has shadows after level 2 lost them,
    // and level 2 remembers the change when selected again.
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
}

TEST(QualitySettings, AnIndexOutsideTheLevelsIsClampedWithAWarning) {
    TestWorld world;
    LogCapture capture;
    QualitySettings::SetQualityLevel(7);
    // There are four levels, 0 to 3, so 7 becomes 3 and -1 becomes 0, with one warning each.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    // An empty list would leave no valid level to select. It is refused with an error, and the
    // four existing levels stay.
    QualitySettings::SetLevels({}, 0);
    EXPECT_EQ(QualitySettings::levels().size(), 4u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(Application, IdentityComesFromTheConfigurationFile) {
    TestWorld world;
    EXPECT_EQ(Application::identifier(), "org.korveld.testgame");
    EXPECT_EQ(Application::version(), "2.4.1");
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_FALSE(Application::isMobilePlatform());
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_STREQ(Application::platformName(), "Android");
}

TEST(Application, AMissingOrBrokenConfigurationLeavesTheDefaults) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "korveld_app_config_test";
    // Only the folder is made, not application.json, so the first world below runs without a
    // configuration file.
    fs::create_directories(root / "config");
    {
        TestWorld world(root.string());
        EXPECT_EQ(Application::identifier(), Application::kDefaultIdentifier);
    }
    // Cut off in the middle, so it cannot be parsed. The temporary stream closes at the end of the
    // statement, so the text is on disk before the next world reads it.
    std::ofstream(root / "config" / "application.json") << "{ \"identifier\": 42, ";
    {
        TestWorld world(root.string());
        // The capture begins after the world is built and must still see the error, so the file
        // has to be read when the identifier is first asked for, not during construction.
        LogCapture capture;
        EXPECT_EQ(Application::identifier(), Application::kDefaultIdentifier);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "application.json"));
    }
    // This time the JSON is well formed but the value is a number. The error names the field, and
    // the default identifier is still used.
    std::ofstream(root / "config" / "application.json") << "{ \"identifier\": 42 }";
    {
        TestWorld world(root.string());
        LogCapture capture;
        EXPECT_EQ(Application::identifier(), Application::kDefaultIdentifier);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"identifier\" must be a text"));
    }
    fs::remove_all(root);
}

TEST(Application, FocusChangesAndQuitRequestsAreHeard) {
    TestWorld world;
    std::vector<bool> heard;
    ScopedConnection listening = Application::focusChanged().Connect([&](bool f) { heard.push_back(f); });
    Application::SetFocused(true);  // no change
    Application::SetFocused(false);
    Application::SetFocused(true);
    // The application starts out focused, so the first call is silent and only the two real
    // changes are heard.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    // Quit only records the request here. The test carries on, and the flag is what tells others
    // to stop.
    EXPECT_TRUE(Application::quitRequested());
}
