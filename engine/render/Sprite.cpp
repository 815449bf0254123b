/*
 * Builds sprites as handles to shared, constant data, so copying one copies only a pointer. Load
 * keeps one sprite per path in a world service, which is what makes two loads of a path compare
 * equal. An empty handle answers the getters with defaults.
 */
#include "engine/render/Sprite.h"

#include "engine/core/AssetPath.h"
#include "engine/core/World.h"

#include <map>

namespace korveld {
namespace {

struct SpriteCache : Service {
    std::map<std::string, Sprite> byPath;
};

}  // namespace

Sprite Sprite::Load(const std::string& path) {
    auto& cache = WorldService<SpriteCache>().byPath;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    Sprite s = Create(TextureAsset::Load(path), {}, {0.5f, 0.5f}, 100, path);
    cache[path] = s;
    return s;
}

Sprite Sprite::Create(TexturePtr texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
                      std::string name) {
    Sprite s;
    auto data = std::make_shared<Data>();
    // The texture's name is read here, before the next line moves the pointer away.
    data->name = name.empty() && texture ? texture->name() : std::move(name);
    data->texture = std::move(texture);
    data->rect = rect;
    data->pivot = pivot;
    data->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s.data_ = std::move(data);
    return s;
}

const std::string& Sprite::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

const TexturePtr& Sprite::texture() const {
    static const TexturePtr none;
    return data_ ? data_->texture : none;
}

Rect Sprite::rect() const {
    if (!data_) return {};
    // A rect without a positive width and height stands for the whole texture. Its size is asked
    // for only now, since width() and height() may have to read the picture file.
    if (data_->rect.width > 0 && data_->rect.height > 0) return data_->rect;
    if (!data_->texture) return {};
    return {0, 0, float(data_->texture->width()), float(data_->texture->height())};
}

Vector2 Sprite::pivot() const { return data_ ? data_->pivot : Vector2{0.5f, 0.5f}; }
float Sprite::pixelsPerUnit() const { return data_ ? data_->pixelsPerUnit : 100; }

bool FieldIO<Sprite>::Read(const nlohmann::json& j, Sprite& out, LoadContext& ctx) {
    std::string path;
    bool isNull = false;
    if (!ReadResourcePath(j, path, isNull, ctx)) return false;
    // A null in the scene data clears the sprite and still counts as a successful read.
    out = isNull ? Sprite{} : Sprite::Load(path);
    return true;
}

}  // namespace korveld
