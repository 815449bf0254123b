/*
 * Removes known markup tags, and counts or cuts UTF-8 text by code points. Tags are recognised by
 * name alone, without pairing opening and closing ones. Counting and cutting look only for bytes
 * that start a character, so they expect valid UTF-8.
 */
#include "engine/ui/RichText.h"

#include <cctype>

namespace korveld {
namespace {

// Keep these in lower case: TagLength lowers only the text's side of the comparison.
const char* const kTags[] = {"b",           "i",         "u",         "s",         "color",    "size",    "sup",
                             "sub",         "mark",      "alpha",     "font",      "material", "align",   "cspace",
                             "line-height", "lowercase", "uppercase", "smallcaps", "nobr",     "noparse", "voffset",
                             "width",       "indent",    "margin",    "br",        "sprite",   "link"};

// Length of a known tag starting at text[i] == '<', or 0.
size_t TagLength(std::string_view text, size_t i) {
    // Without a closing bracket anywhere after it, the '<' is ordinary text.
    size_t close = text.find('>', i);
    if (close == std::string_view::npos) return 0;
    std::string_view inner = text.substr(i + 1, close - i - 1);
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    size_t end = 0;
    while (end < inner.size() && (std::isalpha(static_cast<unsigned char>(inner[end])) || inner[end] == '-')) ++end;
    std::string_view name = inner.substr(0, end);
    // The name must end at the bracket, an '=' or a space, so <b> and <size=20> match while <b2>
    // stays as text.
    if (name.empty() || (end < inner.size() && inner[end] != '=' && inner[end] != ' ')) return 0;
    for (const char* tag : kTags)
        if (name.size() == std::char_traits<char>::length(tag)) {
            bool same = true;
            for (size_t k = 0; k < name.size(); ++k)
                same = same && std::tolower(static_cast<unsigned char>(name[k])) == tag[k];
            if (same) return close - i + 1;
        }
    return 0;
}

// Continuation bytes have the bit form 10xxxxxx: 0xA9 is one, 0x41 and 0xC3 are not.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<')
            if (size_t n = TagLength(text, i)) {
                // The output is not scanned again, so <<b>i> leaves <i> in the result.
                i += n;
                continue;
            }
        out += text[i++];
    }
    return out;
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string Utf8Prefix(std::string_view text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
        // With count 1 and the bytes C3 A9 41, the cut falls at index 2, keeping both bytes of the
        // first character.
        if (seen == count) return std::string(text.substr(0, i));
        ++seen;
    }
    return std::string(text);
}

}  // namespace korveld
