#include "game/util/TextCase.h"

#include <cstdint>

namespace korveld {

namespace {

bool In(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// A block of alternating upper and lower letters: the upper one of each pair
// sits on an even code point (upperEven) or on an odd one.
char32_t FromPair(char32_t c, bool upperEven) { return ((c % 2 == 0) == upperEven) ? c : c - 1; }

// The length of the UTF-8 sequence at text[i] and its code point; 0 when the
// bytes there are not a well-formed sequence (a stray continuation byte, a
// cut-off sequence, an overlong form, a surrogate or a value above U+10FFFF).
size_t Decode(std::string_view text, size_t i, char32_t& out) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    size_t length;
    char32_t c;
    char32_t least;
    if (In(lead, 0xC2, 0xDF)) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (In(lead, 0xE0, 0xEF)) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (In(lead, 0xF0, 0xF4)) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || In(c, 0xD800, 0xDFFF)) return 0;
    out = c;
    return length;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t LatinUpper(char32_t c) {
    if (In(c, U'a', U'z')) return c - 0x20;
    if (c == 0xB5) return 0x39C;  // micro sign: Greek capital mu
    if (In(c, 0xE0, 0xFE) && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (In(c, 0x100, 0x12F) || In(c, 0x132, 0x137) || In(c, 0x14A, 0x177)) return FromPair(c, true);
    if (In(c, 0x139, 0x148) || In(c, 0x179, 0x17E)) return FromPair(c, false);
    if (c == 0x131) return U'I';  // dotless i
    if (c == 0x17F) return U'S';  // long s
    return c;
}

char32_t GreekUpper(char32_t c) {
    if (In(c, 0x3B1, 0x3C1) || In(c, 0x3C3, 0x3CB)) return c - 0x20;
    switch (c) {
        case 0x3C2: return 0x3A3;  // final sigma
        case 0x3AC: return 0x386;
        case 0x3AD: return 0x388;
        case 0x3AE: return 0x389;
        case 0x3AF: return 0x38A;
        case 0x3CC: return 0x38C;
        case 0x3CD: return 0x38E;
        case 0x3CE: return 0x38F;
        case 0x3D0: return 0x392;
        case 0x3D1: return 0x398;
        case 0x3D5: return 0x3A6;
        case 0x3D6: return 0x3A0;
        case 0x3D7: return 0x3CF;
        case 0x3F0: return 0x39A;
        case 0x3F1: return 0x3A1;
        case 0x3F2: return 0x3F9;
        case 0x3F3: return 0x37F;
        case 0x3F5: return 0x395;
        case 0x3F8: return 0x3F7;
        case 0x3FB: return 0x3FA;
        default: break;
    }
    if (In(c, 0x370, 0x373) || In(c, 0x376, 0x377) || In(c, 0x3D8, 0x3EF)) return FromPair(c, true);
    if (In(c, 0x37B, 0x37D)) return c + 0x82;
    return c;
}

char32_t CyrillicUpper(char32_t c) {
    if (In(c, 0x430, 0x44F)) return c - 0x20;
    if (In(c, 0x450, 0x45F)) return c - 0x50;
    if (c == 0x4CF) return 0x4C0;
    if (In(c, 0x460, 0x481) || In(c, 0x48A, 0x4BF) || In(c, 0x4D0, 0x52F)) return FromPair(c, true);
    if (In(c, 0x4C1, 0x4CE)) return FromPair(c, false);
    return c;
}

}  // namespace

char32_t ToUpper(char32_t c) {
    if (c < 0x180) return LatinUpper(c);
    if (In(c, 0x370, 0x3FF)) return GreekUpper(c);
    if (In(c, 0x400, 0x52F)) return CyrillicUpper(c);
    return c;
}

std::string ToUpperUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t length = Decode(text, i, c);
        if (length == 0) {
            out += text[i++];  // not UTF-8: kept as it is
            continue;
        }
        Encode(ToUpper(c), out);
        i += length;
    }
    return out;
}

}  // namespace korveld
