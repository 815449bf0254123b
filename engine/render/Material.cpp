/*
 * Keeps named material properties in one map per kind and fills them from JSON. A field that holds
 * a path goes through Material::Load, which answers from a cache shared by path, while an inline
 * description builds a fresh material outside that cache. Both routes end in Material::Read, which
 * takes the short keys first and the named tables after them. Read and its helpers move ctx.field
 * along as they go, so messages name the key at fault, and put the caller's value back at the end.
 */
#include "engine/render/Material.h"

#include "engine/base/JsonFile.h"
#include "engine/base/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/core/World.h"

namespace korveld {
namespace {

struct MaterialCache : Service {
    std::map<std::string, MaterialPtr> byPath;
};

// Looks up without inserting, which operator[] would do, so the const getters can share it. The
// result is a copy.
template <class T>
T Find(const std::map<std::string, T>& map, const std::string& key, T fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

// Each entry of {"name": value} through FieldIO<T>, handed to set.
template <class T, class Set>
void ReadTable(const nlohmann::json& j, const char* key, LoadContext& ctx, Set set) {
    // A missing table is not an error: nothing is set and no message is given.
    if (!j.contains(key)) return;
    const nlohmann::json& table = j[key];
    std::string field = ctx.field;
    if (!table.is_object()) {
        ctx.field = key;
        ctx.Error("expected an object of named values, got " + JsonExcerpt(table));
        ctx.field = field;
        return;
    }
    for (auto it = table.begin(); it != table.end(); ++it) {
        // Messages name the entry inside its table, such as "floats._Amount".
        ctx.field = std::string(key) + "." + it.key();
        T value{};
        // An entry that fails to read is skipped and the loop goes on, so one bad value does not
        // cost the rest of the table.
        if (FieldIO<T>::Read(it.value(), value, ctx)) set(it.key(), value);
    }
    ctx.field = field;
}

}  // namespace

float Material::GetFloat(const std::string& p) const { return Find(floats_, p, 0.0f); }
Color Material::GetColor(const std::string& p) const { return Find(colors_, p, Color::White()); }
Vector4 Material::GetVector(const std::string& p) const { return Find(vectors_, p, Vector4(0, 0, 0, 0)); }
TexturePtr Material::GetTexture(const std::string& p) const { return Find(textures_, p, TexturePtr{}); }
Vector2 Material::GetTextureOffset(const std::string& p) const { return Find(offsets_, p, Vector2(0, 0)); }
Vector2 Material::GetTextureScale(const std::string& p) const { return Find(scales_, p, Vector2(1, 1)); }

// A texture stored as null still counts as present, so "mainTexture": null makes this true for
// "_MainTex" although GetTexture returns null.
bool Material::HasProperty(const std::string& p) const {
    return floats_.count(p) || colors_.count(p) || vectors_.count(p) || textures_.count(p) || offsets_.count(p) ||
           scales_.count(p);
}

// Adds to what out already holds: keys missing from the description leave their properties as they
// were.
void Material::Read(const nlohmann::json& j, Material& out, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected a material description object, got " + JsonExcerpt(j));
        return;
    }
    // A key read below must also be listed here, or it draws the unknown key warning. "comment" is
    // accepted and ignored.
    static const char* const kKeys[] = {
        "name",   "shader",  "color",    "mainTexture", "mainTextureOffset", "mainTextureScale", "floats",
        "colors", "vectors", "textures", "comment"};
    std::string field = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : kKeys) known |= it.key() == k;
        ctx.field = it.key();
        if (!known) ctx.Warning("unknown material key");
    }
    // True only when the key is there and its value was read, so the setters below never store a
    // default for a missing key. The target's type picks the FieldIO.
    auto one = [&](const char* key, auto& target) {
        if (!j.contains(key)) return false;
        ctx.field = key;
        return FieldIO<std::remove_reference_t<decltype(target)>>::Read(j[key], target, ctx);
    };
    one("name", out.name);
    one("shader", out.shader);
    Color c;
    if (one("color", c)) out.SetColor(c);
    TexturePtr tex;
    if (one("mainTexture", tex)) out.SetMainTexture(tex);
    Vector2 v;
    if (one("mainTextureOffset", v)) out.SetMainTextureOffset(v);
    if (one("mainTextureScale", v)) out.SetMainTextureScale(v);
    ctx.field = field;
    // The tables come after the short keys and win over them: with "color" white and "_Color" red
    // under "colors", the material ends up red.
    ReadTable<float>(j, "floats", ctx, [&](const std::string& k, float x) { out.SetFloat(k, x); });
    ReadTable<Color>(j, "colors", ctx, [&](const std::string& k, const Color& x) { out.SetColor(k, x); });
    ReadTable<Vector4>(j, "vectors", ctx, [&](const std::string& k, const Vector4& x) { out.SetVector(k, x); });
    ReadTable<TexturePtr>(j, "textures", ctx, [&](const std::string& k, const TexturePtr& x) { out.SetTexture(k, x); });
    ctx.field = field;
}

MaterialPtr Material::Load(const std::string& path) {
    auto& cache = WorldService<MaterialCache>().byPath;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto material = std::make_shared<Material>(path);
    // Cached before the file is looked for, so a path that fails keeps its plain material and is
    // neither searched nor logged again on later calls.
    cache[path] = material;
    std::string problem;
    std::string file = FindResourceFile(path, {".json"}, &problem);
    // A problem means the path itself was refused and is an error; an empty file name without one
    // just means nothing was found.
    if (!problem.empty()) {
        Log::Error("material \"" + PrintableName(path) + "\" refused: " + problem);
        return material;
    }
    if (file.empty()) {
        Log::Info("material \"" + path + "\" has no file under resources/; it is a plain material");
        return material;
    }
    nlohmann::json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error)) {
        Log::Error("material \"" + path + "\" not read: " + error);
        return material;
    }
    LoadContext ctx;
    ctx.file = file;
    Read(doc, *material, ctx);
    return material;
}

bool FieldIO<MaterialPtr>::Read(const nlohmann::json& j, MaterialPtr& out, LoadContext& ctx) {
    if (j.is_object() && !j.contains("resource")) {
        // Named after the object being loaded when there is one; a "name" key in the description
        // then replaces it.
        auto material = std::make_shared<Material>(ctx.object.empty() ? "Material" : ctx.object);
        Material::Read(j, *material, ctx);
        out = material;
        return true;
    }
    std::string path;
    bool isNull = false;
    // On failure out keeps its old value, whereas an explicit null clears it.
    if (!ReadResourcePath(j, path, isNull, ctx)) return false;
    out = isNull ? nullptr : Material::Load(path);
    return true;
}

bool FieldIO<TexturePtr>::Read(const nlohmann::json& j, TexturePtr& out, LoadContext& ctx) {
    std::string path;
    bool isNull = false;
    if (!ReadResourcePath(j, path, isNull, ctx)) return false;
    out = isNull ? nullptr : TextureAsset::Load(path);
    return true;
}

}  // namespace korveld
