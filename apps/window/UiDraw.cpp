/*
 * Draws the current world's UI onto ImGui's foreground list. Draw merges the graphics and particle
 * systems of the layers into one ordered sequence, then turns each into quads, bars or text; later
 * items cover earlier ones. Rectangles stay y-up until they are emitted, when they are flipped to
 * ImGui's y-down pixels. While recording is on, Draw also notes what it drew, and WriteDrawn saves
 * the notes of the latest Draw. Draw must run inside an ImGui frame with the GL context current.
 */
#include "apps/window/UiDraw.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureAsset.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawOrder.h"
#include "engine/ui/UINavigation.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <fstream>

namespace korveld::window {
namespace {

constexpr const char* kLiquidBarShader = "UI/LiquidBar";

// The part of the rectangle a Filled image shows, and the matching part of its
// picture (u0, v0, u1, v1, v down); radial fills are shown as horizontal ones.
Rect FilledPart(const Image& image, Rect r, ImVec4& uv) {
    uv = ImVec4(0, 0, 1, 1);
    if (image.type != Image::Type::Filled) return r;
    const float f = image.fillAmount();
    // The rectangle is y-up but v runs down. At a fill of 0.25 and a height of 100, filling from
    // the bottom keeps r.y and shows v 0.75 to 1; from the top, r.y rises by 75 and v runs 0 to
    // 0.25.
    if (image.fillMethod == Image::FillMethod::Vertical) {
        const float h = r.height * f;
        if (image.fillOrigin == 1) {  // from the top
            r.y += r.height - h;
            uv.w = f;
        } else {
            uv.y = 1 - f;
        }
        r.height = h;
    } else {
        const float w = r.width * f;
        if (image.fillOrigin == 1) {  // from the right
            r.x += r.width - w;
            uv.x = 1 - f;
        } else {
            uv.z = f;
        }
        r.width = w;
    }
    return r;
}

// Packs the colour into ImGui's 32-bit form; components outside 0 to 1 are clamped.
ImU32 Colour(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// A column (0 left, 1 centre, 2 right) and row (0 upper, 1 middle, 2 lower) of the anchor.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
// Anchors count row by row in threes: value 5 is row 1, column 2, the middle right.
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

// Walks up the parents and puts each name in front, giving a path from the root such as
// "Canvas/Panel/Button".
std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (const Transform* p = o.transform().parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
    return path;
}

}  // namespace

UiDraw::UiDraw(const std::string& fontFile) : text_(fontFile) {}

// The GL textures are released here and not earlier, so the context must still be current.
UiDraw::~UiDraw() {
    for (auto& [asset, held] : textures_) glDeleteTextures(1, &held.second);
}

// Returns the GL texture of an asset, uploading its pixels at first use. Later calls find it by
// the asset's address and do not upload again.
unsigned UiDraw::TextureFor(const TexturePtr& asset) {
    auto found = textures_.find(asset.get());
    if (found != textures_.end()) return found->second.second;
    const Texture& pixels = asset->texture();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.rgba.data());
    // The asset is held with its texture, so its address is never reused for another.
    textures_[asset.get()] = {asset, texture};
    return texture;
}

void UiDraw::Draw(int width, int height) {
    // Cleared before the early return, so a frame without a world leaves no records of the
    // previous one.
    drawn_.clear();
    // Must come before the first text is queued, since it may delete the atlas textures that
    // queued quads refer to.
    text_.BeginFrame();
    if (!World::CurrentOrNull()) return;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    liquid_.Begin(width, height, static_cast<float>(Time::unscaledTime()));
    const float screenHeight = static_cast<float>(height);
    // ImGui places things in y-down pixels from the top-left corner.
    auto topLeft = [&](const Rect& r) { return ImVec2(r.x, screenHeight - r.yMax()); };
    // On a screen 720 high, a rectangle with y 100 and height 50 runs from 570 at its top to 620
    // at its bottom.
    auto bottomRight = [&](const Rect& r) { return ImVec2(r.xMax(), screenHeight - r.y); };
    // Notes a drawn item with its top-left corner in y-down pixels. The path is built only while
    // recording, which spares the string work in other frames.
    auto record = [&](const Graphic& g, const char* kind, const Rect& r, const Color& c) {
        if (recording_)
            drawn_.push_back(
                {PathOf(g.gameObject()), kind, r.x, screenHeight - r.yMax(), r.width, r.height, {c.r, c.g, c.b, c.a}});
    };
    Selectable* selected = UINavigation::selected();
    // Null when FreeType text works, so this pointer also selects which of the two text paths is
    // used below.
    ImFont* fallback = text_.ok() ? nullptr : ImGui::GetFont();

    // A canvas particle system's particles, as small squares in canvas units
    // about the point its rectangle's pivot (or its parent's) stands at.
    std::vector<ParticleSprite> sprites;
    auto drawParticles = [&](const ParticleSystem& ps) {
        if (!ps.IsAlive()) return;
        const RectTransform* rt = ps.gameObject().GetComponentInParent<RectTransform>();
        if (!rt) return;
        const Rect box = rt->canvasRect();
        const float scale = rt->canvasScale();
        const Vector2 at = box.min() + rt->pivot * box.size();
        const Vector3 origin = ps.transform().position();
        const float groupAlpha = CanvasGroup::On(ps.gameObject()).alpha;
        // One vector serves all the systems, so the sprites of the previous one have to go.
        sprites.clear();
        ps.CollectSprites(sprites);
        Rect covered{FLT_MAX, FLT_MAX, 0, 0};
        float right = -FLT_MAX, top = -FLT_MAX;
        for (const ParticleSprite& p : sprites) {
            const float half = p.size * scale * 0.5f;
            // Takes a particle's offset from its system, adds it to the anchor point in canvas
            // units, then scales to pixels. With the anchor at 200, an offset of 3 and a scale of
            // 2, x is 406.
            const float x = (at.x + p.position.x - origin.x) * scale, y = (at.y + p.position.y - origin.y) * scale;
            const Rect square{x - half, y - half, half * 2, half * 2};
            Color c = p.color;
            c.a *= groupAlpha;
            // Invisible particles are left out before the bounds grow, so the recorded area covers
            // only what was drawn.
            if (c.a <= 0 || half <= 0) continue;
            list->AddRectFilled(topLeft(square), bottomRight(square), Colour(c));
            covered.x = std::min(covered.x, square.x);
            covered.y = std::min(covered.y, square.y);
            right = std::max(right, square.xMax());
            top = std::max(top, square.yMax());
        }
        // The bounds start inside out, so with nothing drawn this is false and no record is made.
        if (recording_ && right > covered.x) {
            covered.width = right - covered.x;
            covered.height = top - covered.y;
            drawn_.push_back({PathOf(ps.gameObject()), "particles", covered.x, screenHeight - covered.yMax(),
                              covered.width, covered.height, {1, 1, 1, groupAlpha}});
        }
    };

    // Each layer's graphics with its particle systems in their places among them.
    std::vector<std::pair<Graphic*, const ParticleSystem*>> items;
    for (const UIDrawLayer& layer : UILayersInDrawOrder()) {
        size_t next = 0;
        // The loop runs one step past the last graphic to pick up systems that follow it. With
        // graphics A and B and systems placed before 0 and before 2, the order is system, A, B,
        // system. The systems must be sorted by that position, because next moves only forward.
        for (size_t i = 0; i <= layer.graphics.size(); ++i) {
            for (; next < layer.particles.size() && layer.particles[next].before == i; ++next)
                items.push_back({nullptr, layer.particles[next].system});
            if (i < layer.graphics.size()) items.push_back({layer.graphics[i], nullptr});
        }
    }

    for (const auto& [g, particles] : items) {
        if (particles) {
            drawParticles(*particles);
            continue;
        }
        auto* rt = g->gameObject().GetComponent<RectTransform>();
        // A graphic without a rectangle has no place on the screen and is passed over.
        if (!rt) continue;
        const Rect r = rt->screenRect();
        // A copy, so fading by the group's alpha does not alter the graphic itself.
        Color color = g->color;
        const float groupAlpha = CanvasGroup::On(g->gameObject()).alpha;
        color.a *= groupAlpha;
        if (auto* image = dynamic_cast<Image*>(g)) {
            if (image->material && image->material->shader == kLiquidBarShader) {
                // The bar takes its look from the material, so the group's alpha alone decides
                // here, not the image's own colour.
                if (groupAlpha > 0) {
                    liquid_.Add(*list, r, *image->material, groupAlpha);
                    record(*g, "bar", r, color);
                }
            } else {
                ImVec4 uv;
                const Rect part = FilledPart(*image, r, uv);
                // A fill of zero leaves an empty part, which is neither drawn nor recorded.
                if (color.a > 0 && part.width > 0 && part.height > 0) {
                    // On the target object the view's texture takes precedence over the sprite. It
                    // is tinted white, so the image's colour lends only its alpha.
                    if (viewTexture_ != 0 && &image->gameObject() == viewTarget_) {
                        // GL textures start at the bottom row: v runs from 1 at the top to 0.
                        list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(viewTexture_)),
                                       topLeft(part), bottomRight(part), ImVec2(0, 1), ImVec2(1, 0),
                                       Colour(Color{1, 1, 1, color.a}));
                    } else if (image->sprite && image->sprite.texture()) {
                        const auto texture = static_cast<intptr_t>(TextureFor(image->sprite.texture()));
                        list->AddImage(reinterpret_cast<ImTextureID>(texture), topLeft(part), bottomRight(part),
                                       ImVec2(uv.x, uv.y), ImVec2(uv.z, uv.w), Colour(color));
                    } else {
                        // An image without a picture is a plain rectangle in its colour.
                        list->AddRectFilled(topLeft(part), bottomRight(part), Colour(color));
                    }
                    record(*g, "image", part, color);
                }
            }
        } else if (auto* text = dynamic_cast<Text*>(g); text && color.a > 0) {
            const std::string shown = text->shownText();
            if (!shown.empty()) {
                // At least one pixel, however small the canvas scale gets.
                const float pixels = std::max(1.0f, text->fontSize * rt->canvasScale());
                // Each line is placed by the alignment on its own, so centred text stays centred.
                std::vector<std::string_view> lines;
                // Splits at newlines, so a trailing newline yields an empty last line that still
                // takes up height. The views point into shown, which has to outlive them.
                for (size_t start = 0;;) {
                    const size_t stop = shown.find('\n', start);
                    lines.emplace_back(shown.data() + start,
                                       (stop == std::string::npos ? shown.size() : stop) - start);
                    if (stop == std::string::npos) break;
                    start = stop + 1;
                }
                const float lineHeight = pixels * 1.15f;
                const float blockHeight = lineHeight * static_cast<float>(lines.size());
                // The row serves as the factor: in a rectangle 100 high, two lines of size 20 make
                // a block of 46, moved down by 0, 27 or 54. A block taller than the rectangle gets
                // a negative shift and spills over evenly when it is in the middle.
                float y = screenHeight - r.yMax() +
                          (r.height - blockHeight) * 0.5f * static_cast<float>(Row(text->alignment));
                // The glyphs sit in the line's box the way the font's ascent puts them.
                const float inset = (lineHeight - pixels) * 0.5f;
                for (std::string_view line : lines) {
                    // The width comes from the font that will draw the line; measuring with the
                    // other would put centred and right-aligned text off its place.
                    const float lineWidth =
                        fallback ? fallback->CalcTextSizeA(pixels, FLT_MAX, 0, line.data(), line.data() + line.size()).x
                                 : text_.Measure(line, pixels);
                    // The same factor works across: column 0 adds nothing, 1 half of the spare
                    // width, 2 all of it.
                    const float x = r.x + (r.width - lineWidth) * 0.5f * static_cast<float>(Column(text->alignment));
                    if (fallback)
                        list->AddText(fallback, pixels, ImVec2(x, y), Colour(color), line.data(),
                                      line.data() + line.size());
                    else
                        text_.Draw(*list, line, pixels, x, y + inset, Colour(color));
                    y += lineHeight;
                }
                // The record holds the text's whole rectangle, not the extent of its glyphs.
                record(*g, "text", r, color);
            }
        }
        // Draws the outline 3 pixels outside the rectangle, right after this graphic, so later
        // items can cover it. It does not depend on alpha, so a fully transparent graphic still
        // shows its control as selected.
        if (selected && &selected->gameObject() == &g->gameObject()) {
            list->AddRect(ImVec2(topLeft(r).x - 3, topLeft(r).y - 3), ImVec2(bottomRight(r).x + 3, bottomRight(r).y + 3),
                          IM_COL32(246, 224, 94, 255), 6.0f, 0, 4.0f);
            selected = nullptr;  // one frame, after the control's first graphic
        }
    }
}

// Writes the records as a JSON array in drawing order; with none, the array is empty.
bool UiDraw::WriteDrawn(const std::string& file) const {
    nlohmann::json out = nlohmann::json::array();
    for (const Drawn& d : drawn_)
        out.push_back({{"path", d.path},
                       {"kind", d.kind},
                       {"rect", {d.x, d.y, d.width, d.height}},
                       {"colour", {d.colour[0], d.colour[1], d.colour[2], d.colour[3]}}});
    std::ofstream stream(file);
    stream << out.dump(1) << "\n";
    // A file that did not open leaves the stream in a failed state too, so this one test after
    // writing covers that case as well.
    if (!stream) {
        Log::Error("window: cannot write the drawn UI to " + file);
        return false;
    }
    return true;
}

}  // namespace korveld::window
