// Sprite: a picture for UI images, an area of a texture with a pivot. A small
// handle; copies share one sprite, and two handles are equal when they name
// the same sprite. Scene files write a sprite as "Sprites/Coin" or
// {"resource": "Sprites/Coin"}; null is no sprite.
#pragma once

#include "engine/core/FieldIO.h"
#include "engine/platform/Rect.h"
#include "engine/render/TextureAsset.h"

#include <memory>
#include <string>

namespace korveld {

class Sprite {
public:
    Sprite() = default;

    // The whole picture at "path" (see TextureAsset::Load), pivot at the centre,
    // 100 pixels per unit. One sprite per path and world.
    static Sprite Load(const std::string& path);
    // An area of a texture in pixels (an empty rect means the whole texture),
    // pivot as a fraction of the area.
    static Sprite Create(TexturePtr texture, const Rect& rect = {}, const Vector2& pivot = {0.5f, 0.5f},
                         float pixelsPerUnit = 100, std::string name = {});

    explicit operator bool() const { return static_cast<bool>(data_); }
    bool operator==(const Sprite& other) const { return data_ == other.data_; }

    const std::string& name() const;
    const TexturePtr& texture() const;
    // Pixels of the texture that the sprite shows.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    Vector2 pivot() const;
    float pixelsPerUnit() const;

private:
    struct Data {
        std::string name;
        TexturePtr texture;
        Rect rect;  // empty: the whole texture, measured when asked
        Vector2 pivot{0.5f, 0.5f};
        float pixelsPerUnit = 100;
    };
    std::shared_ptr<const Data> data_;
};

template <>
struct FieldIO<Sprite> {
    static bool Read(const nlohmann::json& j, Sprite& out, LoadContext& ctx);
};

}  // namespace korveld
