// Runs the desktop window headless (SDL's offscreen driver) and checks what it
// drew and what it wrote to the player's store.
#include "engine/store/SqliteStore.h"
#include "game/data/PlayerDataKeys.h"
#include "tests/support/BuiltProgram.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
using korveld::testing::kBinary;


class WindowSmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        KORVELD_REQUIRE_PROGRAM(kBinary);
        dir_ = fs::temp_directory_path() / ("korveld-window-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    // The window's exit status, -1 when it did not exit normally.
    int Run(const std::string& arguments) {
        std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + kBinary + "' --store '" +
                              (dir_ / "prefs.db").string() + "' " + arguments + " > '" + (dir_ / "out.log").string() +
                              "' 2>&1";
        int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // What the last run printed, for failure messages (the folder goes in TearDown).
    std::string Output() const {
        std::ifstream in(dir_ / "out.log");
        return "korveld printed:\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

TEST_F(WindowSmokeTest, GamePlayFramesGiveAPictureWithMoreThanOneColour) {
    fs::path png = dir_ / "frame.png";
    ASSERT_EQ(Run("--frames 30 --scene GamePlay --mode 0 --level 0 --width 640 --height 360 --screenshot '" +
                  png.string() + "'"),
              0)
        << Output();
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << "no readable PNG at " << png;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    bool varied = false;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 1; i < count && !varied; ++i)
        for (int c = 0; c < 3; ++c) varied = varied || pixels[i * 4 + c] != pixels[c];
    stbi_image_free(pixels);
    EXPECT_TRUE(varied) << "every pixel has the same colour: nothing was drawn";
}

// Mode and level reach the store before the scene loads, so they are kept even
// when the scene then fails, and the failure shows in the exit status.
TEST_F(WindowSmokeTest, MissingSceneFailsAfterStoringModeAndLevel) {
    EXPECT_EQ(Run("--frames 1 --scene NoSuchScene --mode 1 --level 3"), 1) << Output();
    auto opened = korveld::TryOpenSqliteStore((dir_ / "prefs.db").string(), {.create = false});
    ASSERT_TRUE(opened.store) << opened.message;
    EXPECT_EQ(opened.store->GetInt(korveld::keys::Mode.name, -1), 1);
    EXPECT_EQ(opened.store->GetInt(korveld::keys::CurrentLevel.name, -1), 3);
}

// Bad input is one message naming the option, exit 2, and no store file.
TEST_F(WindowSmokeTest, BadOptionsAreRefusedWithExitTwoAndNothingStored) {
    struct Case {
        const char* arguments;
        const char* says;
    };
    for (Case c : {Case{"--mode 2", "--mode"}, Case{"--level -1", "--level"},
                   Case{"--mode 1 --level 20", "--level 20 is out of range"},
                   Case{"--mode 0 --level 20", "Open World levels 0 to 19"}, Case{"--screenshot x.png", "--frames"},
                   Case{"--frames 0", "--frames"}, Case{"--no-such-option", "no-such-option"}}) {
        EXPECT_EQ(Run(c.arguments), 2) << c.arguments << "\n" << Output();
        EXPECT_NE(Output().find(c.says), std::string::npos) << c.arguments << "\n" << Output();
        EXPECT_FALSE(fs::exists(dir_ / "prefs.db")) << c.arguments << ": a store was written";
    }
    // An empty --store never falls back to the player's own store.
    const fs::path home = dir_ / "home";
    const std::string command = "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() +
                                "' KORVELD_STORE= SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + kBinary +
                                "' --store '' --frames 1 > '" + (dir_ / "out.log").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << Output();
    EXPECT_NE(Output().find("--store needs a file path"), std::string::npos) << Output();
    EXPECT_FALSE(fs::exists(home)) << "the default store was made";
}

}  // namespace
