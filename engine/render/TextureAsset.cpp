/*
 * Loads pictures lazily: Load only finds the file and caches the asset, the size getters read the
 * header, and texture() decodes the pixels. Each stage sets its flag before working, so it runs
 * once even when it fails. Failures end in the placeholder checker, so callers get a drawable
 * image.
 */
#include "engine/render/TextureAsset.h"

#include "engine/base/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/core/World.h"

#include <stb_image.h>

#include <map>

namespace korveld {
namespace {

struct TextureCache : Service {
    std::map<std::string, TexturePtr> byPath;
};

std::string StbLoadReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown reason";
}

}  // namespace

TexturePtr TextureAsset::Load(const std::string& path) {
    auto& cache = WorldService<TextureCache>().byPath;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string problem;
    std::string file = FindResourceFile(path, {".png", ".jpg", ".jpeg"}, &problem);
    if (!problem.empty()) Log::Error("texture \"" + PrintableName(path) + "\" refused: " + problem);
    auto asset = std::make_shared<TextureAsset>(path, file);
    if (file.empty()) {
        Log::Info("texture \"" + path + "\" has no picture file under resources/; it shows a placeholder");
        asset->placeholder_ = true;
    }
    // Placeholders are cached too, so a missing picture is reported once per path and world.
    cache[path] = asset;
    return asset;
}

TexturePtr TextureAsset::FromPixels(std::string name, Texture pixels) {
    auto asset = std::make_shared<TextureAsset>(std::move(name), "");
    // Widening to size_t before multiplying keeps large sizes from overflowing int. A 2x2 image
    // needs exactly 16 bytes.
    if (pixels.Empty() || pixels.rgba.size() != size_t(pixels.width) * size_t(pixels.height) * 4) {
        Log::Error("texture \"" + asset->name_ + "\": pixels of " + std::to_string(pixels.rgba.size()) +
                   " bytes do not make a " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) +
                   " RGBA image; it shows a placeholder");
        asset->placeholder_ = true;
        return asset;
    }
    asset->pixels_ = std::move(pixels);
    // With both flags set, Decode returns early and does not try to open the empty file name.
    asset->decoded_ = asset->headerRead_ = true;
    asset->width_ = asset->pixels_.width;
    asset->height_ = asset->pixels_.height;
    return asset;
}

Texture TextureAsset::MakePlaceholder() {
    Texture t;
    t.width = t.height = kPlaceholderSize;
    t.rgba.resize(size_t(kPlaceholderSize) * kPlaceholderSize * 4);
    for (int y = 0; y < kPlaceholderSize; ++y)
        for (int x = 0; x < kPlaceholderSize; ++x) {
            uint8_t* p = &t.rgba[(size_t(y) * kPlaceholderSize + x) * 4];
            // Halving the coordinates gives squares two pixels wide: x 0 and 1 in the top row are
            // magenta, 2 and 3 black.
            bool magenta = ((x / 2) + (y / 2)) % 2 == 0;
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    return t;
}

void TextureAsset::ReadHeader() {
    if (headerRead_) return;
    headerRead_ = true;
    int channels = 0;
    // When the header cannot be read, Decode settles the size, from the picture or from the
    // placeholder.
    if (placeholder_ || !stbi_info(file_.c_str(), &width_, &height_, &channels)) Decode();
}

void TextureAsset::Decode() {
    if (decoded_) return;
    decoded_ = headerRead_ = true;
    if (!placeholder_) {
        int w = 0, h = 0, channels = 0;
        // The 4 makes stb return RGBA whatever the file holds, matching the size copied below; the
        // unique_ptr frees the buffer on both branches.
        std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file_.c_str(), &w, &h, &channels, 4),
                                                       &stbi_image_free);
        if (data && w > 0 && h > 0) {
            pixels_.width = w;
            pixels_.height = h;
            pixels_.rgba.assign(data.get(), data.get() + size_t(w) * size_t(h) * 4);
        } else {
            Log::Error(file_ + ": cannot decode the picture for texture \"" + name_ + "\": " + StbLoadReason() +
                       "; it shows a placeholder");
            placeholder_ = true;
        }
    }
    if (placeholder_) pixels_ = MakePlaceholder();
    // Replaces the header's size, so a picture with a good header but broken pixels changes to 8x8
    // once decoded.
    width_ = pixels_.width;
    height_ = pixels_.height;
}

const Texture& TextureAsset::texture() {
    Decode();
    return pixels_;
}

int TextureAsset::width() {
    ReadHeader();
    return width_;
}

int TextureAsset::height() {
    ReadHeader();
    return height_;
}

bool TextureAsset::isPlaceholder() {
    // A full decode is needed, because a file can exist and still turn out unreadable.
    Decode();
    return placeholder_;
}

}  // namespace korveld
