#include "apps/window/UiDraw.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace korveld::window {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPixel / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

struct Vertex {
    float x, y;
    float r, g, b, a;
};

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

void AddRect(std::vector<Vertex>& out, const Rect& r, const Color& c) {
    Vertex v[4] = {{r.x, r.y, c.r, c.g, c.b, c.a},
                   {r.xMax(), r.y, c.r, c.g, c.b, c.a},
                   {r.xMax(), r.yMax(), c.r, c.g, c.b, c.a},
                   {r.x, r.yMax(), c.r, c.g, c.b, c.a}};
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(v[i]);
}

struct Label {
    std::string text;
    float fontSize;  // canvas units
    TextAnchor alignment;
    Color color;
};

// A column (0 left, 1 centre, 2 right) and row (0 upper, 1 middle, 2 lower) of the anchor.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

UiDraw::UiDraw(std::vector<ImFont*> fonts) : fonts_(std::move(fonts)) {
    for (ImFont* f : fonts_) fontPixels_.push_back(f->FontSize);
    program_ = BuildProgram(kVertex, kFragment, "ui");
    if (!program_) return;
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
}

UiDraw::~UiDraw() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

ImFont* UiDraw::FontFor(float pixels) const {
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fontPixels_[i] >= pixels) return fonts_[i];
    return fonts_.empty() ? nullptr : fonts_.back();
}

void UiDraw::Draw(int width, int height) {
    if (!program_ || !World::CurrentOrNull()) return;
    std::vector<Canvas*> canvases;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace)
            canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    glUseProgram(program_);
    glUniform2f(screenLoc_, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    // Texts go to ImGui's list, drawn after every canvas's images: a text is
    // left out where an opaque image of a canvas sorted above covers it (a
    // blocking screen over the HUD), as drawing in canvas order would.
    std::vector<std::vector<Rect>> opaqueAbove(canvases.size());
    for (size_t i = canvases.size(); i-- > 1;) {
        opaqueAbove[i - 1] = opaqueAbove[i];
        for (Graphic* g : canvases[i]->gameObject().GetComponentsInChildren<Graphic>()) {
            auto* image = dynamic_cast<Image*>(g);
            auto* rt = g->gameObject().GetComponent<RectTransform>();
            if (image && rt && g->isActiveAndEnabled() && g->color.a * CanvasGroup::On(g->gameObject()).alpha >= 0.9f)
                opaqueAbove[i - 1].push_back(rt->screenRect());
        }
    }
    auto covered = [&](size_t canvas, const Rect& r) {
        for (const Rect& o : opaqueAbove[canvas])
            if (o.x <= r.x && o.y <= r.y && o.xMax() >= r.xMax() && o.yMax() >= r.yMax()) return true;
        return false;
    };

    ImDrawList* drawList = ImGui::GetForegroundDrawList();
    std::vector<Vertex> vertices;
    for (size_t index = 0; index < canvases.size(); ++index) {
        Canvas* canvas = canvases[index];
        vertices.clear();
        for (Graphic* g : canvas->gameObject().GetComponentsInChildren<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            auto* rt = g->gameObject().GetComponent<RectTransform>();
            if (!rt) continue;
            Rect r = rt->screenRect();
            Color color = g->color;
            color.a *= CanvasGroup::On(g->gameObject()).alpha;
            if (color.a <= 0) continue;

            if (auto* image = dynamic_cast<Image*>(g)) {
                Rect part = FilledPart(*image, r);
                if (part.width > 0 && part.height > 0) AddRect(vertices, part, color);
                continue;
            }
            Label label;
            if (auto* text = dynamic_cast<Text*>(g)) {
                label = {text->shownText(), text->fontSize, text->alignment, color};
            } else {
                continue;
            }
            if (label.text.empty() || covered(index, r)) continue;
            float pixels = std::max(1.0f, label.fontSize * rt->canvasScale());
            ImFont* font = FontFor(pixels);
            if (!font) font = ImGui::GetFont();
            const char* begin = label.text.c_str();
            const char* end = begin + label.text.size();
            ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, r.width, begin, end);
            // ImGui places text by its top-left corner in y-down pixels.
            float top = static_cast<float>(height) - r.yMax();
            float x = r.x + (r.width - size.x) * 0.5f * static_cast<float>(Column(label.alignment));
            float y = top + (r.height - size.y) * 0.5f * static_cast<float>(Row(label.alignment));
            ImU32 col =
                ImGui::ColorConvertFloat4ToU32(ImVec4(label.color.r, label.color.g, label.color.b, label.color.a));
            drawList->AddText(font, pixels, ImVec2(x, y), col, begin, end, r.width);
        }
        if (vertices.empty()) continue;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    }
    glBindVertexArray(0);
}

}  // namespace korveld::window
