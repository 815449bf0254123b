#include "apps/window/UiDraw.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UINavigation.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace korveld::window {
namespace {

constexpr const char* kLiquidBarShader = "UI/LiquidBar";

// The part of the rectangle a Filled image shows; radial fills are shown as horizontal ones.
Rect FilledPart(const Image& image, Rect r) {
    if (image.type != Image::Type::Filled) return r;
    float f = image.fillAmount();
    if (image.fillMethod == Image::FillMethod::Vertical) {
        float h = r.height * f;
        if (image.fillOrigin == 1) r.y += r.height - h;  // from the top
        r.height = h;
    } else {
        float w = r.width * f;
        if (image.fillOrigin == 1) r.x += r.width - w;  // from the right
        r.width = w;
    }
    return r;
}

ImU32 Colour(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// A column (0 left, 1 centre, 2 right) and row (0 upper, 1 middle, 2 lower) of the anchor.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

UiDraw::UiDraw(std::vector<ImFont*> fonts) : fonts_(std::move(fonts)) {
    for (ImFont* f : fonts_) fontPixels_.push_back(f->FontSize);
}

ImFont* UiDraw::FontFor(float pixels) const {
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fontPixels_[i] >= pixels) return fonts_[i];
    return fonts_.empty() ? nullptr : fonts_.back();
}

void UiDraw::Draw(int width, int height) {
    if (!World::CurrentOrNull()) return;
    std::vector<Canvas*> canvases;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace)
            canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    ImDrawList* list = ImGui::GetForegroundDrawList();
    liquid_.Begin(width, height, static_cast<float>(Time::unscaledTime()));
    const float screenHeight = static_cast<float>(height);
    // ImGui places things in y-down pixels from the top-left corner.
    auto topLeft = [&](const Rect& r) { return ImVec2(r.x, screenHeight - r.yMax()); };
    auto bottomRight = [&](const Rect& r) { return ImVec2(r.xMax(), screenHeight - r.y); };

    for (Canvas* canvas : canvases) {
        for (Graphic* g : canvas->gameObject().GetComponentsInChildren<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            auto* rt = g->gameObject().GetComponent<RectTransform>();
            if (!rt) continue;
            Rect r = rt->screenRect();
            Color color = g->color;
            const float groupAlpha = CanvasGroup::On(g->gameObject()).alpha;
            color.a *= groupAlpha;
            if (auto* image = dynamic_cast<Image*>(g)) {
                if (image->material && image->material->shader == kLiquidBarShader) {
                    if (groupAlpha > 0) liquid_.Add(*list, r, *image->material, groupAlpha);
                    continue;
                }
                Rect part = FilledPart(*image, r);
                if (color.a > 0 && part.width > 0 && part.height > 0)
                    list->AddRectFilled(topLeft(part), bottomRight(part), Colour(color));
                continue;
            }
            auto* text = dynamic_cast<Text*>(g);
            if (!text || color.a <= 0) continue;
            const std::string shown = text->shownText();
            if (shown.empty()) continue;
            float pixels = std::max(1.0f, text->fontSize * rt->canvasScale());
            ImFont* font = FontFor(pixels);
            if (!font) font = ImGui::GetFont();
            // Each line is placed by the alignment on its own, so centred text stays centred.
            std::vector<std::pair<size_t, size_t>> lines;
            for (size_t start = 0;;) {
                const size_t stop = shown.find('\n', start);
                lines.emplace_back(start, stop == std::string::npos ? shown.size() : stop);
                if (stop == std::string::npos) break;
                start = stop + 1;
            }
            const float lineHeight = pixels * 1.15f;
            const float blockHeight = lineHeight * static_cast<float>(lines.size());
            float y =
                screenHeight - r.yMax() + (r.height - blockHeight) * 0.5f * static_cast<float>(Row(text->alignment));
            for (auto [start, stop] : lines) {
                const char* begin = shown.c_str() + start;
                const char* end = shown.c_str() + stop;
                ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0, begin, end);
                float x = r.x + (r.width - size.x) * 0.5f * static_cast<float>(Column(text->alignment));
                list->AddText(font, pixels, ImVec2(x, y), Colour(color), begin, end);
                y += lineHeight;
            }
        }
    }
    if (Selectable* selected = UINavigation::selected())
        if (auto* rt = selected->gameObject().GetComponent<RectTransform>()) {
            const Rect r = rt->screenRect();
            list->AddRect(ImVec2(topLeft(r).x - 3, topLeft(r).y - 3),
                          ImVec2(bottomRight(r).x + 3, bottomRight(r).y + 3), IM_COL32(246, 224, 94, 255), 6.0f, 0,
                          4.0f);
        }
}

}  // namespace korveld::window
