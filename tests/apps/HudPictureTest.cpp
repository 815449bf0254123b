// Pictures of the driving HUD, drawn by the window offscreen at fixed frames
// and checked by region: what a player would see at a glance. The window
// writes where it drew each UI graphic (--ui-rects), so the checks follow the
// HUD's layout instead of fixed pixels. Three short runs serve every test: an
// Open World level just after START, the same a second and a half after the
// level failed, and a Career level's intro, before the HUD shows. Adverts are switched off (no fill) so none covers the game.
#include "tests/support/BuiltProgram.h"
#include "tests/support/WindowPicture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
using korveld::testing::kBinary;

constexpr int kWidth = 960, kHeight = 540;

struct Drawn {
    std::string path, kind;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, y down
    int colour[4] = {255, 255, 255, 255};
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::vector<Drawn> drawn;  // in drawing order
    std::string log;

    const unsigned char* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    const Drawn* Find(const std::string& path) const {
        for (const Drawn& d : drawn)
            if (d.path == path) return &d;
        return nullptr;
    }
    size_t IndexOf(const std::string& path) const {
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].path == path) return i;
        return drawn.size();
    }
    // Pixels of the rectangle (clipped to the picture) for which `test` holds.
    template <class F>
    int Count(const Drawn& r, F test) const {
        int n = 0;
        for (int y = std::max(0, r.y); y < std::min(height, r.y + r.height); ++y)
            for (int x = std::max(0, r.x); x < std::min(width, r.x + r.width); ++x)
                if (test(At(x, y))) ++n;
        return n;
    }
};

Picture Take(const std::string& name, const std::string& extra, int frames,
             const std::string& level = "--mode 0 --level 1 --tap Canvas/ObjectivePanel/StartGameButton") {
    Picture p;
    const fs::path dir = fs::temp_directory_path() / ("korveld-hud-" + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(dir);
    const fs::path rects = dir / "rects.json";
    korveld::testing::WindowPicture run = korveld::testing::RunWindowForPicture(
        dir, kWidth, kHeight,
        "--scene GamePlay " + level + " --tap-every 30 " + extra + " --frames " + std::to_string(frames) +
            " --ui-rects '" + rects.string() + "'");
    p.width = run.width;
    p.height = run.height;
    p.rgba = std::move(run.rgba);
    p.log = std::move(run.log);
    if (run.ran) {
        std::ifstream in(rects);
        for (const auto& e : nlohmann::json::parse(in, nullptr, false)) {
            Drawn d;
            d.path = e.at("path").get<std::string>();
            d.kind = e.at("kind").get<std::string>();
            d.x = static_cast<int>(e.at("rect")[0].get<float>());
            d.y = static_cast<int>(e.at("rect")[1].get<float>());
            d.width = static_cast<int>(e.at("rect")[2].get<float>());
            d.height = static_cast<int>(e.at("rect")[3].get<float>());
            for (int c = 0; c < 4; ++c) d.colour[c] = static_cast<int>(e.at("colour")[c].get<float>() * 255.0f + 0.5f);
            p.drawn.push_back(d);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return p;
}

int Brightest(const unsigned char* px) { return std::max({px[0], px[1], px[2]}); }

bool Inside(const Drawn& d, int x, int y) { return x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height; }

// Whether a graphic other than `self` and its parents was drawn at (x, y).
bool CoveredByOther(const Picture& p, const std::string& self, int x, int y) {
    for (const Drawn& d : p.drawn)
        if (d.path != self && self.rfind(d.path + "/", 0) != 0 && Inside(d, x, y)) return true;
    return false;
}

// The share of the band's pixels that no UI graphic covers and that look like sky.
double SkyShare(const Picture& p, int top, int bottom) {
    int open = 0, sky = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (CoveredByOther(p, "", x, y)) continue;
            ++open;
            const unsigned char* px = p.At(x, y);
            if (px[2] > px[0] + 30 && px[2] > 150) ++sky;
        }
    return open ? static_cast<double>(sky) / open : 0.0;
}

class HudPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!fs::exists(kBinary)) return;
        driving_ = new Picture(Take("driving", "", 70));
        // The fail panel comes a second after the level fails.
        failed_ = new Picture(Take("failed", "--call GameManager:GameManager.MissionFail", 150));
        // A Career level's intro: the driving HUD stays hidden until START ENGINE.
        intro_ = new Picture(Take("intro", "", 300, "--mode 1 --level 0"));
    }
    static void TearDownTestSuite() {
        delete driving_;
        delete failed_;
        delete intro_;
        driving_ = failed_ = intro_ = nullptr;
    }
    void SetUp() override {
        KORVELD_REQUIRE_PROGRAM(kBinary);
        ASSERT_FALSE(driving_->rgba.empty()) << driving_->log;
        ASSERT_FALSE(failed_->rgba.empty()) << failed_->log;
        ASSERT_EQ(driving_->width, kWidth);
        ASSERT_EQ(driving_->height, kHeight);
    }
    static Picture* driving_;
    static Picture* failed_;
    static Picture* intro_;
};
Picture* HudPicture::driving_ = nullptr;
Picture* HudPicture::failed_ = nullptr;
Picture* HudPicture::intro_ = nullptr;

TEST_F(HudPicture, TheSkyIsAboveTheHorizonAndTheTruckIsInView) {
    const Picture& p = *driving_;
    // Open ground between the UI: the upper band is mostly sky, the lower one has none.
    EXPECT_GT(SkyShare(p, kHeight * 10 / 100, kHeight * 25 / 100), 0.4) << "no sky above the horizon";
    EXPECT_LT(SkyShare(p, kHeight * 55 / 100, kHeight * 75 / 100), 0.02) << "sky below the horizon";
    // The truck stands in the middle of the view: its red cab and box.
    const Drawn middle{"", "", kWidth * 40 / 100, kHeight * 30 / 100, kWidth * 20 / 100, kHeight * 40 / 100};
    EXPECT_GT(p.Count(middle, [](const unsigned char* px) { return px[0] > px[1] + 50 && px[0] > px[2] + 50; }),
              middle.width * middle.height / 10)
        << "no truck in the middle of the view";
}

TEST_F(HudPicture, EveryHudTextIsDrawnInItsPlace) {
    const Picture& p = *driving_;
    const std::vector<std::string> texts = {
        "Canvas/GameplayPanel/TimerText",
        "Canvas/GameplayPanel/DestinationText",
        "Canvas/GameplayPanel/PauseButton/Caption",
        "Canvas/GameplayPanel/ResetButton/Caption",
        "Canvas/GameplayPanel/TouchControls/LeftButton/Caption",
        "Canvas/GameplayPanel/TouchControls/RaceButton/Caption",
        "Canvas/GameplayPanel/TouchControls/BrakeButton/Caption",
        "Canvas/GameplayPanel/DriveReadout/SpeedText",
        "Canvas/GameplayPanel/DriveReadout/Gear/GearText",
    };
    for (const std::string& path : texts) {
        const Drawn* d = p.Find(path);
        ASSERT_TRUE(d) << path << " was not drawn";
        // Glyph cores are the text's own colour; a text not drawn leaves only the box behind.
        int inColour = 0;
        for (int y = std::max(0, d->y); y < std::min(p.height, d->y + d->height); ++y)
            for (int x = std::max(0, d->x); x < std::min(p.width, d->x + d->width); ++x) {
                if (CoveredByOther(p, path, x, y)) continue;  // an icon beside a caption is not its text
                const unsigned char* px = p.At(x, y);
                if (std::abs(px[0] - d->colour[0]) + std::abs(px[1] - d->colour[1]) + std::abs(px[2] - d->colour[2]) < 100)
                    ++inColour;
            }
        EXPECT_GE(inColour, 20) << path << ": no text in its place";
        RecordProperty(path, inColour);
    }
    for (const char* icon : {"Canvas/GameplayPanel/TouchControls/LeftButton/Icon",
                             "Canvas/GameplayPanel/TouchControls/HandbrakeButton/Icon",
                             "Canvas/GameplayPanel/PauseButton/Icon"}) {
        const Drawn* d = p.Find(icon);
        ASSERT_TRUE(d) << icon << " was not drawn";
        const int white = p.Count(*d, [](const unsigned char* px) { return std::min({px[0], px[1], px[2]}) > 230; });
        EXPECT_GT(white, d->width * d->height / 10) << icon << ": the picture is missing";
    }
}

// A delivery has no bay to park in until the trailer is hitched: no parking
// bar, not even its empty frame and name, sits under the destination.
TEST_F(HudPicture, ADeliveryShowsNoParkingBar) {
    const Picture& p = *driving_;
    ASSERT_TRUE(p.Find("Canvas/GameplayPanel/DestinationText"));
    for (const Drawn& d : p.drawn) EXPECT_EQ(d.path.find("ParkingFillBar"), std::string::npos) << d.path;
}

// While the HUD is hidden (a Career level's intro) its minimap frame is too,
// and the map goes with it: the window puts a map in its top-right corner
// only for a scene without a frame, and it showed there over the intro.
TEST_F(HudPicture, NoMinimapShowsWhileTheHudIsHidden) {
    const Picture& p = *intro_;
    ASSERT_FALSE(p.rgba.empty()) << p.log;
    EXPECT_FALSE(p.Find("Canvas/GameplayPanel/TimerText")) << "the HUD is already shown";
    const int side = p.height * 26 / 100;
    const Drawn corner{"", "", p.width - side - 16, 16, side, side};
    // The map looks down on grass; the view there is mostly sky over the yard's wall.
    const int grass = p.Count(corner, [](const unsigned char* px) { return px[1] > px[0] + 30 && px[1] > px[2] + 30; });
    EXPECT_LT(grass, corner.width * corner.height / 5) << "a map shows in the corner";
    RecordProperty("corner_grass", grass);
}

TEST_F(HudPicture, TheMinimapShowsTheMapCameraInItsFrame) {
    const Picture& p = *driving_;
    const Drawn* view = p.Find("Canvas/GameplayPanel/MinimapFrame/MinimapView");
    ASSERT_TRUE(view) << "no minimap view drawn";
    // Without the camera's picture the view is its flat dark fill; the map has
    // ground, roads and the truck in many colours.
    const int away = p.Count(*view, [](const unsigned char* px) {
        return std::abs(px[0] - 0x1A) + std::abs(px[1] - 0x20) + std::abs(px[2] - 0x2C) > 60;
    });
    EXPECT_GT(away, view->width * view->height / 2) << "the minimap frame is empty";
}

TEST_F(HudPicture, TheFailPanelCoversTheButtonsUnderIt) {
    const Picture& p = *failed_;
    const size_t panel = p.IndexOf("Canvas/MissionFailPanel");
    ASSERT_LT(panel, p.drawn.size()) << "no fail panel drawn\n" << p.log;
    // What the panel darkens: the scene and every HUD control at most a quarter bright.
    auto drawnOver = [&](int x, int y) {
        for (size_t i = panel + 1; i < p.drawn.size(); ++i)
            if (Inside(p.drawn[i], x, y)) return true;
        return false;
    };
    for (const char* control : {"Canvas/GameplayPanel/PauseButton", "Canvas/GameplayPanel/ResetButton",
                                "Canvas/GameplayPanel/TouchControls/LeftButton",
                                "Canvas/GameplayPanel/TouchControls/RaceButton",
                                "Canvas/GameplayPanel/DriveReadout",
                                "Canvas/GameplayPanel/MinimapFrame/MinimapView"}) {
        const Drawn* d = driving_->Find(control);
        ASSERT_TRUE(d) << control;
        int bright = 0;
        for (int y = d->y; y < d->y + d->height; ++y)
            for (int x = d->x; x < d->x + d->width; ++x)
                if (x >= 0 && y >= 0 && x < p.width && y < p.height && !drawnOver(x, y) && Brightest(p.At(x, y)) > 72)
                    ++bright;
        EXPECT_EQ(bright, 0) << control << " shows through the fail panel";
    }
}

}  // namespace
