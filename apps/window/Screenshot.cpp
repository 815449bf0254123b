#include "apps/window/Screenshot.h"

#include "apps/window/Gl.h"
#include "engine/base/Log.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace korveld::window {

bool SaveBackBuffer(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("window: no picture to save, the drawable is empty");
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one; a PNG's is the top one.
    std::vector<uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(height - 1 - y) * row], row);
    // The window has no use for alpha in a picture: make every pixel opaque.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        Log::Error("window: cannot write the picture to " + path);
        return false;
    }
    Log::Info("window: picture saved to " + path);
    return true;
}

}  // namespace korveld::window
