// UI text drawn with FreeType: the UI font (DejaVuSans) rasterised at the very
// pixel size a label is drawn at, so a label is sharp at every window size and
// canvas scale. Glyphs are packed on demand into atlas pages (one GL texture
// each, white with the glyph's coverage as alpha, the form ImGui's renderer
// multiplies by the vertex colour) and cached by pixel size, so a steady HUD
// rasterises nothing after its first frames. Quads go on an ImGui draw list,
// in the order they are asked for, which keeps text in the UI's drawing order.
//
// Without the font file, or when FreeType cannot read it, ok() is false after
// one logged message and the caller falls back to ImGui's built-in font.
// Main thread with the GL context current.
#pragma once

#include "apps/window/Gl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ImDrawList;

namespace korveld::window {

// The UI font's file: a fixed list of the usual places, then fontconfig's
// answer for DejaVuSans; empty when neither has it.
std::string FindUiFontFile();

class TextDraw {
public:
    explicit TextDraw(const std::string& fontFile);
    ~TextDraw();
    TextDraw(const TextDraw&) = delete;
    TextDraw& operator=(const TextDraw&) = delete;

    bool ok() const { return face_ != nullptr; }
    // Call before a frame's first Draw: an atlas grown past its bound (a
    // window dragged through many sizes) is emptied here, between frames, so
    // no queued quad loses its texture, and fills again with the sizes in use.
    void BeginFrame();
    // Width of one line (no newlines) in pixels at this pixel size.
    float Measure(std::string_view line, float pixels);
    // Height from the top of a line to its baseline, pixels.
    float Ascent(float pixels);
    // Draws one line with its top-left corner at (x, y), y down from the top.
    void Draw(ImDrawList& list, std::string_view line, float pixels, float x, float y, uint32_t colour);

    // Glyphs rasterised so far, and atlas pages made (for the benchmark and tests).
    size_t glyphsRasterised() const { return rasterised_; }
    size_t pages() const { return pages_.size(); }

private:
    struct Glyph {
        int page = -1;  // -1: nothing to draw (a space)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int left = 0, top = 0, width = 0, height = 0;  // bitmap placement, pixels from the pen
        float advance = 0;                            // pixels
        unsigned index = 0;                           // FreeType glyph index, for kerning
    };
    struct Size {
        std::unordered_map<char32_t, Glyph> glyphs;
        float ascent = 0;
    };
    struct Page {
        GLuint texture = 0;
        int x = 0, y = 0, rowHeight = 0;  // the packing shelf
    };

    Size& SizeFor(int pixels);
    const Glyph& GlyphFor(Size& size, int pixels, char32_t code);
    bool Pack(int width, int height, int& page, int& x, int& y);

    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    bool kerning_ = false;
    std::map<int, Size> sizes_;
    std::vector<Page> pages_;
    size_t rasterised_ = 0;
    bool trimPending_ = false;
};

}  // namespace korveld::window
