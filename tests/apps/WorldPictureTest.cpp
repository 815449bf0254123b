// Pictures of the world drawn by the window offscreen: the same Open World
// moment after START at dusk, with the headlights lighting the road and with
// them glowing only. Their light is a patch on the road ahead of the truck,
// not a brighter picture.
#include "tests/support/BuiltProgram.h"
#include "tests/support/WindowPicture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using korveld::testing::kBinary;
constexpr int kShotWidth = 960, kShotHeight = 540;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::string log;
    // The mean of each pixel's brightest channel over a band given in shares of the picture.
    double Brightness(double left, double right, double top, double bottom) const {
        double sum = 0;
        long n = 0;
        for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height); ++y)
            for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width); ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
                sum += std::max({p[0], p[1], p[2]});
                ++n;
            }
        return n ? sum / static_cast<double>(n) : 0;
    }
};

Shot TakeShot(const std::string& name, const std::string& extra) {
    Shot p;
    const fs::path dir = fs::temp_directory_path() / ("korveld-world-" + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(dir);
    korveld::testing::WindowPicture run = korveld::testing::RunWindowForPicture(
        dir, kShotWidth, kShotHeight,
        "--scene GamePlay --mode 0 --level 1 --tap-every 30 --tap Canvas/ObjectivePanel/StartGameButton --frames 70 " +
            extra);
    p.width = run.width;
    p.height = run.height;
    p.rgba = std::move(run.rgba);
    p.log = std::move(run.log);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return p;
}

}  // namespace

TEST(WorldPicture, HeadlightsLightTheRoadAheadOfTheTruck) {
    KORVELD_REQUIRE_PROGRAM(kBinary);
    const Shot on = TakeShot("on", "--dusk --headlights on");
    const Shot off = TakeShot("off", "--dusk --headlights off");
    ASSERT_FALSE(on.rgba.empty()) << on.log;
    ASSERT_FALSE(off.rgba.empty()) << off.log;
    ASSERT_EQ(on.width, kShotWidth);
    // The road just beyond the truck's cab, seen on either side of it from the follow camera.
    const double aheadOn = on.Brightness(0.34, 0.66, 0.36, 0.47), aheadOff = off.Brightness(0.34, 0.66, 0.36, 0.47);
    EXPECT_GT(aheadOn, aheadOff * 1.2) << "the road ahead is no brighter with the headlights on";
    // The grass at the picture's far left, out of the cone, keeps the dusk light it had.
    const double asideOn = on.Brightness(0.0, 0.1, 0.62, 0.74), asideOff = off.Brightness(0.0, 0.1, 0.62, 0.74);
    EXPECT_NEAR(asideOn, asideOff, 2.0) << "the headlights brightened the whole picture";
}
