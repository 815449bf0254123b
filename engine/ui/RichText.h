// Rich-text markup in labels ("<b>50</b> <color=#FFD700>coins</color>"): the
// tags a label understands are removed for counting and for what shows;
// unknown tags are shown as written, as labels do. Counts are in characters
// (UTF-8 code points), not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korveld {

std::string StripRichText(std::string_view text);
size_t Utf8Length(std::string_view text);
// The first `count` characters.
std::string Utf8Prefix(std::string_view text, size_t count);

}  // namespace korveld
