// An image in memory, owned by whoever holds it: the pixels sprites and UI images
// are drawn from. Plain data; uploading to the GPU happens in apps/.
#pragma once

#include <cstdint>
#include <vector>

namespace korveld {

struct Texture {
    int width = 0;   // pixels
    int height = 0;  // pixels
    // width * height * 4 bytes: RGBA8, not premultiplied, rows from the top.
    std::vector<uint8_t> rgba;

    bool Empty() const { return width == 0 || height == 0; }
};

}  // namespace korveld
