// Material: how a surface is drawn: a shader name and its named properties
// (floats, colours, vectors, textures with offset and scale). Materials are
// shared: every renderer naming "Materials/Road" holds the same one, so a
// change shows on all of them; Renderer::material() makes a private copy.
// A material file (assets/resources/<path>.json) reads:
//   { "shader": "Unlit/Texture", "color": [1, 1, 1, 1], "mainTexture": "Textures/Road",
//     "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1],
//     "floats": { "_Amount": 0.5 }, "colors": { "_BackgroundColor": "#202020" },
//     "vectors": { "_Ratio": [1, 1, 0, 0] }, "textures": { "_NoiseTex": "Textures/Noise" } }
#pragma once

#include "engine/core/FieldIO.h"
#include "engine/render/TextureAsset.h"

#include <map>
#include <memory>
#include <string>

namespace korveld {

class Material {
public:
    static constexpr const char* kMainTexture = "_MainTex";
    static constexpr const char* kColor = "_Color";

    explicit Material(std::string name = "Material", std::string shader = "Standard")
        : name(std::move(name)), shader(std::move(shader)) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader;

    // Absent properties read as 0, white, (0, 0, 0, 0), no texture, offset 0 and scale 1.
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    int GetInt(const std::string& property) const { return static_cast<int>(GetFloat(property)); }
    void SetInt(const std::string& property, int value) { SetFloat(property, static_cast<float>(value)); }
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& value) { colors_[property] = value; }
    Vector4 GetVector(const std::string& property) const;
    void SetVector(const std::string& property, const Vector4& value) { vectors_[property] = value; }
    TexturePtr GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, TexturePtr texture) { textures_[property] = std::move(texture); }
    Vector2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vector2& offset) { offsets_[property] = offset; }
    Vector2 GetTextureScale(const std::string& property) const;
    void SetTextureScale(const std::string& property, const Vector2& scale) { scales_[property] = scale; }
    bool HasProperty(const std::string& property) const;

    // The main colour and texture ("_Color", "_MainTex").
    Color color() const { return GetColor(kColor); }
    void SetColor(const Color& value) { SetColor(kColor, value); }
    TexturePtr mainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(TexturePtr texture) { SetTexture(kMainTexture, std::move(texture)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTexture); }
    void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset(kMainTexture, offset); }
    Vector2 mainTextureScale() const { return GetTextureScale(kMainTexture); }
    void SetMainTextureScale(const Vector2& scale) { SetTextureScale(kMainTexture, scale); }

    // The shared material of a path, read from its file on first use; a path
    // without a file gives a plain material of that name (noted in the log).
    static std::shared_ptr<Material> Load(const std::string& path);
    // Reads a material description (the file format above) into out; problems go to ctx.
    static void Read(const nlohmann::json& j, Material& out, LoadContext& ctx);

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, Vector2> offsets_, scales_;
};

using MaterialPtr = std::shared_ptr<Material>;

// "Materials/Road", {"resource": "Materials/Road"} (shared), an inline
// description object (private to the field), or null.
template <>
struct FieldIO<MaterialPtr> {
    static bool Read(const nlohmann::json& j, MaterialPtr& out, LoadContext& ctx);
};

template <>
struct FieldIO<TexturePtr> {
    static bool Read(const nlohmann::json& j, TexturePtr& out, LoadContext& ctx);
};

}  // namespace korveld
