// An image resource: a picture file under assets/resources/ (PNG or JPEG),
// decoded with stb on first use, or pixels made in memory (a downloaded
// picture). A missing file gives a named placeholder (a magenta checker) so
// the game runs on; a file that cannot be decoded is logged as an error and
// shows the same placeholder. Shared by every sprite and material using it.
#pragma once

#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace korveld {

class TextureAsset {
public:
    // "Sprites/Coin" reads assets/resources/Sprites/Coin.png (or .jpg, .jpeg, or
    // the path as written when it has an extension). One asset per path and world.
    static std::shared_ptr<TextureAsset> Load(const std::string& path);
    static std::shared_ptr<TextureAsset> FromPixels(std::string name, Texture pixels);

    const std::string& name() const { return name_; }
    // The file it reads; empty for pixels made in memory or a missing file.
    const std::string& file() const { return file_; }
    // Decodes on the first call.
    const Texture& texture();
    // Read from the file's header alone when not yet decoded.
    int width();
    int height();
    bool isPlaceholder();

    static constexpr int kPlaceholderSize = 8;  // pixels on each side
    static Texture MakePlaceholder();

    TextureAsset(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}

private:
    void ReadHeader();
    void Decode();

    std::string name_, file_;
    Texture pixels_;
    bool decoded_ = false, headerRead_ = false, placeholder_ = false;
    int width_ = 0, height_ = 0;
};

using TexturePtr = std::shared_ptr<TextureAsset>;

}  // namespace korveld
