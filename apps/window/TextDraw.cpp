/*
 * Turns UTF-8 lines into textured quads on an ImGui draw list. Measure and Draw both round the
 * wanted size to whole pixels, look up the cache for that size and walk the line one code point at
 * a time; a glyph met for the first time is rasterised, packed into the newest atlas page and
 * uploaded. Cached glyphs refer to pages by index, so glyphs and pages are thrown away together,
 * and only in BeginFrame.
 */
#include "apps/window/TextDraw.h"

#include "engine/base/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace korveld::window {
namespace {

constexpr int kPageSize = 1024;  // atlas page side, pixels
constexpr int kPadding = 1;      // empty pixels around each glyph so neighbours never bleed in
constexpr int kMaxPixels = 512;  // larger labels are drawn from this size's glyphs, scaled
constexpr size_t kMaxPages = 4;  // 16 MB of atlas; beyond it the cache starts over at the next frame

// The class keeps its FreeType handles as void pointers; these two casts give them back their
// types.
FT_Library Library(void* p) { return static_cast<FT_Library>(p); }
FT_Face Face(void* p) { return static_cast<FT_Face>(p); }

// The next code point of UTF-8 text; a malformed byte reads as U+FFFD and is skipped alone.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    // The lead byte's top bits give the number of bytes that follow: 110 means one, 1110 two,
    // 11110 three. A stray continuation byte gives -1.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++i;
        return b;
    }
    // The last byte of the sequence must still lie inside the text, so a character cut off at the
    // end reads as U+FFFD.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload, 5, 4 or 3 bits. The bytes E2 82 AC give 2, then
    // 0x82, then 0x20AC, the euro sign.
    char32_t code = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + static_cast<size_t>(k));
        if ((c >> 6) != 2) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh
            // on the next call.
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return code;
}

}  // namespace

std::string FindUiFontFile() {
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
    };
    // With an error code, a path that cannot be examined counts as not found instead of throwing.
    std::error_code ec;
    for (const char* path : kCandidates)
        if (std::filesystem::is_regular_file(path, ec)) return path;
    // fontconfig knows fonts installed elsewhere; the command line is fixed.
    std::string found;
    if (FILE* pipe = popen("fc-match -f '%{file}' DejaVuSans:style=Book 2>/dev/null", "r")) {
        std::array<char, 512> buffer{};
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) found.append(buffer.data(), n);
        pclose(pipe);
    }
    // fc-match answers with its nearest font even when the wanted one is absent, so the name is
    // checked to turn down a substitute. The format prints no newline, so the output serves as a
    // path as it is.
    if (found.find("DejaVuSans") != std::string::npos && std::filesystem::is_regular_file(found, ec)) return found;
    return {};
}

// Each early return leaves face_ null, which is what ok() tests. A library that started is kept
// even if the font fails to load, and the destructor releases it.
TextDraw::TextDraw(const std::string& fontFile) {
    if (fontFile.empty()) {
        Log::Warning("window: DejaVuSans.ttf not found (install fonts-dejavu-core); texts use ImGui's own font");
        return;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        Log::Error("window: FreeType does not start; texts use ImGui's own font");
        return;
    }
    library_ = library;
    FT_Face face = nullptr;
    if (FT_Error error = FT_New_Face(library, fontFile.c_str(), 0, &face); error != 0) {
        Log::Error("window: FreeType cannot read the font " + fontFile + " (error " + std::to_string(error) +
                   "); texts use ImGui's own font");
        return;
    }
    face_ = face;
    kerning_ = FT_HAS_KERNING(face);
}

TextDraw::~TextDraw() {
    for (Page& page : pages_) glDeleteTextures(1, &page.texture);
    // The face goes first, because FT_Done_FreeType also destroys the faces still open in its
    // library.
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(Library(library_));
}

void TextDraw::BeginFrame() {
    if (!trimPending_) return;
    trimPending_ = false;
    for (Page& page : pages_) glDeleteTextures(1, &page.texture);
    pages_.clear();
    sizes_.clear();
}

// Finds or creates the cache for one pixel size. The reference stays valid while other sizes are
// added, since std::map does not move its elements. Needs a loaded face.
TextDraw::Size& TextDraw::SizeFor(int pixels) {
    auto found = sizes_.find(pixels);
    if (found != sizes_.end()) return found->second;
    Size& size = sizes_[pixels];
    FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixels));
    // FreeType metrics are in 1/64 pixel: an ascender of 960 is 15 pixels.
    size.ascent = static_cast<float>(Face(face_)->size->metrics.ascender) / 64.0f;
    return size;
}

// Reserves a padded cell on the newest page, filling shelves from left to right and downwards;
// earlier pages are not revisited. Returns false, with the outputs untouched, for a glyph that no
// page could hold.
bool TextDraw::Pack(int width, int height, int& page, int& x, int& y) {
    if (width + 2 * kPadding > kPageSize || height + 2 * kPadding > kPageSize) return false;
    // The lambda also moves the shelf on, before it tests the height. With x at 1000, a glyph 30
    // wide needs 1032 of 1024 pixels, so it starts a new shelf below the tallest cell of the old
    // one. It runs only when a page exists.
    if (pages_.empty() || [&] {
            Page& p = pages_.back();
            if (p.x + width + 2 * kPadding > kPageSize) {  // next shelf
                p.x = 0;
                p.y += p.rowHeight;
                p.rowHeight = 0;
            }
            return p.y + height + 2 * kPadding > kPageSize;
        }()) {
        // The page is still added past the limit, so this frame's text stays complete; the next
        // BeginFrame does the emptying.
        if (pages_.size() >= kMaxPages) trimPending_ = true;
        Page p;
        glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Cleared to transparent because linear filtering can read the padding, and GL leaves a
        // texture made without data undefined.
        std::vector<unsigned char> clear(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
        pages_.push_back(p);
    }
    Page& p = pages_.back();
    page = static_cast<int>(pages_.size()) - 1;
    x = p.x + kPadding;
    y = p.y + kPadding;
    p.x += width + 2 * kPadding;
    p.rowHeight = std::max(p.rowHeight, height + 2 * kPadding);
    return true;
}

const TextDraw::Glyph& TextDraw::GlyphFor(Size& size, int pixels, char32_t code) {
    auto found = size.glyphs.find(code);
    if (found != size.glyphs.end()) return found->second;
    // The entry goes in before loading, so a glyph that fails is remembered with no page and no
    // advance and is not tried again.
    Glyph& glyph = size.glyphs[code];
    FT_Face face = Face(face_);
    // The face may still stand at the size of an earlier call.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    glyph.index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, glyph.index, FT_LOAD_RENDER) != 0) return glyph;
    ++rasterised_;
    // The slot belongs to the face and is overwritten by the next load, so its values and pixels
    // are copied out here.
    const FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    int x = 0, y = 0;
    // A space has an empty bitmap, and an oversized glyph finds no cell: both keep their advance
    // and draw nothing.
    if (glyph.width == 0 || glyph.height == 0 || !Pack(glyph.width, glyph.height, glyph.page, x, y)) {
        glyph.page = -1;
        return glyph;
    }
    std::vector<unsigned char> rgba(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height) * 4);
    for (int row = 0; row < glyph.height; ++row)
        for (int col = 0; col < glyph.width; ++col) {
            unsigned char* px = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(glyph.width) +
                                       static_cast<size_t>(col)) * 4];
            px[0] = px[1] = px[2] = 255;
            // Rows are stepped by pitch, since a bitmap row may be longer than its visible width.
            px[3] = bitmap.buffer[row * bitmap.pitch + col];
        }
    glBindTexture(GL_TEXTURE_2D, pages_[static_cast<size_t>(glyph.page)].texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, glyph.width, glyph.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    constexpr float kPage = static_cast<float>(kPageSize);
    glyph.u0 = static_cast<float>(x) / kPage;
    glyph.v0 = static_cast<float>(y) / kPage;
    glyph.u1 = static_cast<float>(x + glyph.width) / kPage;
    glyph.v1 = static_cast<float>(y + glyph.height) / kPage;
    return glyph;
}

float TextDraw::Ascent(float pixels) {
    if (!ok()) return 0;
    // Sizes up to the limit are rounded and not scaled: 13.4 uses the 13 pixel glyphs as they are.
    // Above it the largest glyphs are stretched: 768 uses 512 with a factor of 1.5.
    const int px = std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxPixels);
    return SizeFor(px).ascent * (pixels > kMaxPixels ? pixels / static_cast<float>(px) : 1.0f);
}

// Adds up advances and kerning with the same size rounding as Draw, so alignment computed from
// this width fits what is drawn. An empty line gives 0.
float TextDraw::Measure(std::string_view line, float pixels) {
    if (!ok()) return 0;
    const int px = std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxPixels);
    Size& size = SizeFor(px);
    float width = 0;
    // Index 0 stands for no previous glyph and is also FreeType's missing glyph, so neither takes
    // part in kerning.
    unsigned previous = 0;
    for (size_t i = 0; i < line.size();) {
        const Glyph& g = GlyphFor(size, px, NextCodePoint(line, i));
        if (kerning_ && previous && g.index) {
            FT_Vector k{};
            FT_Get_Kerning(Face(face_), previous, g.index, FT_KERNING_DEFAULT, &k);
            width += static_cast<float>(k.x) / 64.0f;
        }
        width += g.advance;
        previous = g.index;
    }
    return width * (pixels > kMaxPixels ? pixels / static_cast<float>(px) : 1.0f);
}

void TextDraw::Draw(ImDrawList& list, std::string_view line, float pixels, float x, float y, uint32_t colour) {
    if (!ok()) return;
    const int px = std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxPixels);
    // Glyphs are drawn at the whole pixel size they were rasterised at: a
    // fraction of a pixel more or less would resample, and blur, every glyph.
    const float scale = pixels > kMaxPixels ? pixels / static_cast<float>(px) : 1.0f;
    Size& size = SizeFor(px);
    // Whole pixels for the pen keep the rasterised glyphs unblurred.
    float pen = std::round(x);
    // With y at 10.3 and an ascent of 15 the baseline is 25; a glyph whose top is 12 above it
    // starts at 13.
    const float baseline = std::round(y) + std::round(size.ascent * scale);
    unsigned previous = 0;
    for (size_t i = 0; i < line.size();) {
        const Glyph& g = GlyphFor(size, px, NextCodePoint(line, i));
        if (kerning_ && previous && g.index) {
            FT_Vector k{};
            FT_Get_Kerning(Face(face_), previous, g.index, FT_KERNING_DEFAULT, &k);
            pen += static_cast<float>(k.x) / 64.0f * scale;
        }
        if (g.page >= 0) {
            // Only the drawn position is rounded. The pen keeps its fractions, so rounding errors
            // do not add up along the line.
            const float left = std::round(pen) + static_cast<float>(g.left) * scale;
            const float top = baseline - static_cast<float>(g.top) * scale;
            const auto texture = static_cast<intptr_t>(pages_[static_cast<size_t>(g.page)].texture);
            list.AddImage(reinterpret_cast<ImTextureID>(texture), ImVec2(left, top),
                          ImVec2(left + static_cast<float>(g.width) * scale, top + static_cast<float>(g.height) * scale),
                          ImVec2(g.u0, g.v0), ImVec2(g.u1, g.v1), colour);
        }
        pen += g.advance * scale;
        previous = g.index;
    }
}

}  // namespace korveld::window
