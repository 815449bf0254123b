// The window run offscreen for one picture, as every picture test runs it: a
// store of its own in `dir`, muted, adverts without fill so none covers the
// game, a fixed size; the screenshot read back as RGBA and the output kept.
#pragma once

#include "tests/support/BuiltProgram.h"

#include <stb_image.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korveld::testing {

struct WindowPicture {
    bool ran = false;  // the window exited 0 (else `log` says so and holds its output)
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::string log;
};

inline WindowPicture RunWindowForPicture(const std::filesystem::path& dir, int width, int height,
                                         const std::string& arguments) {
    WindowPicture p;
    const std::filesystem::path png = dir / "frame.png", log = dir / "out.log";
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + kBinary + "' --store '" + (dir / "prefs.db").string() +
        "' --mute --ad-set admob.fillRate=0 --ad-set levelplay.fillRate=0 --width " + std::to_string(width) +
        " --height " + std::to_string(height) + " " + arguments + " --screenshot '" + png.string() + "' > '" +
        log.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    {
        std::ifstream in(log);
        p.log = std::string(std::istreambuf_iterator<char>(in), {});
    }
    p.ran = WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
    if (!p.ran) {
        p.log = "the window failed:\n" + p.log;
        return p;
    }
    int channels = 0;
    if (unsigned char* pixels = stbi_load(png.c_str(), &p.width, &p.height, &channels, 4)) {
        p.rgba.assign(pixels, pixels + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
        stbi_image_free(pixels);
    }
    return p;
}

}  // namespace korveld::testing
